// The time rows between messages, the rows a deletion takes with it, and what the one owner of
// a conversation's rows takes in.
#include <gtest/gtest.h>

#include "src/chat/conversation/ConversationRows.h"

namespace {

// The id doubles as the text body, so two messages differ only in id and timestamp.
chat::Message at(long long timestamp, const std::string& id) {
    chat::Message message;
    message.messageId = id;
    message.conversation = "zel2";
    message.from = "zel2";
    message.timestamp = timestamp;
    message.bodies = {chat::MessageBody::makeText(id)};
    return message;
}

// `rows` is the whole count for two messages: 3 is one time row and two messages, 4 adds a time
// row for the second.
struct GapCase {
    const char* name;
    long long first;
    long long second;
    std::size_t rows;
};

class TimeRowGap : public testing::TestWithParam<GapCase> {};

// Formats both messages in one run and checks the rows and the date the format keeps. That date
// belongs to the last time row made, not to the last message.
TEST_P(TimeRowGap, MoreThanAMinuteEitherWayGetsATimeRow) {
    const GapCase& c = GetParam();
    MessageRowFormat format{0, "zel1"};
    const auto rows = format.format({at(c.first, "a"), at(c.second, "b")});
    EXPECT_EQ(rows.size(), c.rows);
    EXPECT_FALSE(rows.front().isMessage()) << "the first message always has its time row";
    // With 4 rows the second message got its own time row, so its stamp is expected; with 3 the
    // first stamp stays. For SixtySeconds that is kMs, for SixtyOneSeconds kMs + 61000. millis()
    // brings stamps given in seconds to the same unit.
    EXPECT_EQ(format.chatTagDate, MessageRowFormat::millis(c.rows == 4 ? c.second : c.first));
}

constexpr long long kMs = 1700000000000LL;

// The limit itself adds no row: 60000 ms gives 3 rows, 61000 ms gives 4, and an earlier second
// message counts by distance. The stamps in seconds differ by just 61, so they reach 4 rows only
// if they are scaled to milliseconds before the comparison.
INSTANTIATE_TEST_SUITE_P(Gaps, TimeRowGap,
                         testing::Values(GapCase{"Same", kMs, kMs, 3},
                                         GapCase{"SixtySeconds", kMs, kMs + 60000, 3},
                                         GapCase{"SixtyOneSeconds", kMs, kMs + 61000, 4},
                                         GapCase{"SixtyOneSecondsEarlier", kMs, kMs - 61000, 4},
                                         GapCase{"SecondsStamps", 1700000000, 1700000061, 4},
                                         GapCase{"SecondsWithinAMinute", 1700000000, 1700000060, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageRowFormatTest, TheLastTimeRowCarriesIntoTheNextRun) {
    MessageRowFormat format{0, "zel1"};
    // Run for its effect on the format: the first message gets a time row and its stamp becomes
    // the date the next calls measure from.
    format.format(at(kMs, "a"));
    EXPECT_EQ(format.format(at(kMs + 30000, "b")).size(), 1u) << "no time row within the minute";
    // The message "b" made no time row, so the date is still that of "a". "c" lies 120000 ms after
    // it and brings a time row and a message row.
    EXPECT_EQ(format.format(at(kMs + 120000, "c")).size(), 2u);
}

// Rows written as "T" (time) and "m" (message), the messages "m0", "m1"...
std::vector<ChatRow> shaped(const std::string& shape, int first = 0) {
    std::vector<ChatRow> rows;
    // Only messages advance the number, so shaped("Tm", 1) is a time row followed by "m1".
    int n = first;
    for (char c : shape) {
        ChatRow row;
        if (c == 'm') {
            row.model = std::make_shared<MessageModel>();
            row.model->messageId = "m" + std::to_string(n++);
        } else {
            row.time = "09:00";
        }
        rows.push_back(row);
    }
    return rows;
}

// Passes the new object's own generation, without which replaceAll() would refuse the rows. kMs
// becomes the chatTagDate that later tests compare with.
ConversationRows rowsOf(const std::string& shape) {
    ConversationRows rows;
    rows.replaceAll(rows.generation(), shaped(shape), kMs);
    return rows;
}

// The rows as "T" and message ids.
std::string shapeOf(const ConversationRows& rows) {
    std::string shape;
    // A row without a model is a time row.
    for (const auto& row : rows.rows()) shape += row.model ? row.model->messageId : "T";
    return shape;
}

struct RowDeleteCase {
    const char* name;
    const char* shape;
    std::size_t index;
    std::vector<std::size_t> deleted;
};

class DeletedRows : public testing::TestWithParam<RowDeleteCase> {};

// A time row goes when the deleted message stands directly below it and is followed by another
// time row or the end. In "TmTm" index 3 takes row 2 along; in "Tmm" index 1 goes alone, because
// row 2 still needs the time.
TEST_P(DeletedRows, TheTimeRowGoesOnlyWithItsLastMessage) {
    const RowDeleteCase& c = GetParam();
    EXPECT_EQ(rowsOf(c.shape).rowsDeletedWith(c.index), c.deleted);
}

// The edges matter too: index 0 has no row before it to look at, and a time row's index or one
// past the end yields an empty list.
INSTANTIATE_TEST_SUITE_P(Shapes, DeletedRows,
                         testing::Values(RowDeleteCase{"OnlyMessageUnderItsTime", "TmTm", 3, {2, 3}},
                                         RowDeleteCase{"LastBeforeAnotherTime", "TmTm", 1, {0, 1}},
                                         RowDeleteCase{"OneOfTwo", "Tmm", 1, {1}},
                                         RowDeleteCase{"SecondOfTwo", "Tmm", 2, {2}},
                                         RowDeleteCase{"FirstRowIsAMessage", "mmTm", 0, {0}},
                                         RowDeleteCase{"FirstRowAlone", "m", 0, {0}},
                                         RowDeleteCase{"ATimeRow", "Tm", 0, {}},
                                         RowDeleteCase{"PastTheEnd", "Tm", 5, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConversationRowsTest, RowsAreFoundByMessageIdAndDeletedWithTheirTimeRow) {
    ConversationRows rows = rowsOf("TmTmm");
    EXPECT_EQ(rows.indexOf("m1"), 3u);
    EXPECT_EQ(rows.indexOf("m9"), std::nullopt);
    EXPECT_EQ(rows.messageCount(), 3u);
    // The indexes are those from before the removal, in ascending order, as a table needs them to
    // delete its rows.
    EXPECT_EQ(rows.remove("m0"), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(shapeOf(rows), "Tm1m2");
    EXPECT_EQ(rows.messageCount(), 2u);
    EXPECT_EQ(rows.models().size(), 2u);
    EXPECT_TRUE(rows.remove("m9").empty());
}

TEST(ConversationRowsTest, AMessageShownOrDeletedIsNotAppendedAgain) {
    ConversationRows rows = rowsOf("Tmm");
    // This one generation serves the appends below, even after remove(). A deletion does not make
    // formatted rows stale; the message ids decide what is left out.
    const long generation = rows.generation();
    // A page read it from the store before its arrival was told.
    EXPECT_TRUE(rows.append(generation, shaped("Tm", 1), kMs + 1).empty());
    EXPECT_EQ(rows.chatTagDate(), kMs) << "the time of its time row is not taken either";
    rows.remove("m1");
    EXPECT_TRUE(rows.append(generation, shaped("m", 1), kMs).empty()) << "deleted here";
    // After the removal two rows are left, the time row and "m0", so the new pair lands at 2 and
    // 3. This time the message is taken, and the date moves with it.
    EXPECT_EQ(rows.append(generation, shaped("Tm", 2), kMs + 1), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(shapeOf(rows), "Tm0Tm2");
    EXPECT_EQ(rows.messageCount(), 2u);
    EXPECT_EQ(rows.chatTagDate(), kMs + 1);
}

TEST(ConversationRowsTest, RowsFormattedBeforeTheConversationWasEmptiedAreRefused) {
    ConversationRows rows = rowsOf("Tmm");
    // clear() moves the generation on, so work formatted under this one no longer fits. append()
    // answers with an empty list and replaceAll() with false.
    const long before = rows.generation();
    rows.clear();
    EXPECT_EQ(rows.size(), 0u);
    EXPECT_TRUE(rows.append(before, shaped("m", 5), kMs).empty());
    EXPECT_FALSE(rows.replaceAll(before, shaped("Tmm"), kMs));
    EXPECT_EQ(rows.size(), 0u);
    // "m0" was shown before the clearing and is accepted again: emptying a conversation does not
    // mark its messages as deleted, as remove() does.
    EXPECT_TRUE(rows.replaceAll(rows.generation(), shaped("Tm"), kMs));
    EXPECT_EQ(rows.messageCount(), 1u);
}

TEST(ConversationRowsTest, APageReadBeforeADeletionLeavesTheDeletedMessageOut) {
    ConversationRows rows = rowsOf("TmTm");
    rows.remove("m1");
    // The page holds "m0", "m1" and "m2". "m1" is dropped even under the current generation, while
    // the second time row stays because "m2" still stands below it.
    ASSERT_TRUE(rows.replaceAll(rows.generation(), shaped("TmTmm"), kMs));
    EXPECT_EQ(shapeOf(rows), "Tm0Tm2");
    EXPECT_EQ(rows.messageCount(), 2u);
}

TEST(ConversationRowsTest, AModelIsReplacedOnlyWhileItsMessageShows) {
    ConversationRows rows = rowsOf("Tmm");
    auto newer = std::make_shared<MessageModel>();
    newer->messageId = "m1";
    newer->status = 3;
    // The result is the row to redraw: time row 0, "m0" at 1, "m1" at 2. Once the message is
    // removed there is no such row, and the model is not put back.
    EXPECT_EQ(rows.replaceModel(newer), 2u);
    EXPECT_EQ(rows.model("m1")->status, 3);
    rows.remove("m1");
    EXPECT_EQ(rows.replaceModel(newer), std::nullopt);
}

}  // namespace
