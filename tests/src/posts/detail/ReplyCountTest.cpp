// A parent who deletes her own reply sees the count go down on the item's header and on the row
// of the list she came from, for every kind of item the detail shows.
#include <gtest/gtest.h>

#include <functional>

#include "DetailFixture.h"
#include "src/posts/detail/classZoneTableViewCell.h"
#include "src/posts/detail/gonggaoDetailHeaderView.h"
#include "src/posts/detail/huatiDetailHeaderView.h"

namespace {

using postsamples::okWith;

// One record serves all three kinds of item, so it has the fields of each, such as the user name
// beside the sign count. The reply count is text, as the server sends it.
core::Value item(const std::string& id, const std::string& replies) {
    return core::Value::dictionary({{"id", id},
                                    {"title", "春游安排"},
                                    {"userid", "30"},
                                    {"username", "一鸣妈妈"},
                                    {"headphoto", ""},
                                    {"datetime", "2026-04-12 19:30"},
                                    {"content", "周五春游，请带好水和帽子。"},
                                    {"images", core::Value::array()},
                                    {"thumbnail", ""},
                                    {"videopath", ""},
                                    {"assist", "3"},
                                    {"status", "0"},
                                    {"sign", "0"},
                                    {"reply", replies}});
}

// What differs between the kinds: the two requests, the key of the record in the answer, and how
// the header words its count. The test itself has no branch by kind.
struct KindCase {
    const char* name;
    long kind;
    const char* info;
    const char* recordKey;
    const char* replies;
    // The count the header shows now ("" while it has none).
    std::function<std::string(gonggaoDetailViewController&)> headerCount;
    const char* five;
    const char* four;
};

// Gives an empty text while there is no header yet, so a caller can go on asking until the count
// appears.
std::string noticeCount(gonggaoDetailViewController& detail) {
    return detail.noticeHeader() ? detail.noticeHeader()->replyButton().title() : std::string();
}

// The view the table's header holds, when it is of that class.
template <typename Header>
Header* headerOf(gonggaoDetailViewController& detail) {
    // Here the table's header is a container and the view of interest is its first subview, unlike
    // the notice header, which is the table's header itself. A missing, empty or different header
    // gives null.
    auto header = detail.table().tableHeaderView();
    return header && !header->subviews().empty() ? dynamic_cast<Header*>(header->subviews().at(0).get())
                                                 : nullptr;
}

// The class space post is shown in the header by a table cell class, so its count is read from
// that cell's button.
std::string spaceCount(gonggaoDetailViewController& detail) {
    auto* cell = headerOf<classZoneTableViewCell>(detail);
    return cell ? cell->replyButton().title() : std::string();
}

std::string topicCount(gonggaoDetailViewController& detail) {
    auto* shown = headerOf<huatiDetailHeaderView>(detail);
    return shown ? shown->replyLine().text() : std::string();
}

class ReplyCountTest : public DetailFixture, public testing::WithParamInterface<KindCase> {};

TEST_P(ReplyCountTest, DeletingTheParentsOwnReplyCountsItOut) {
    const KindCase& c = GetParam();
    // The item is set up with 5 replies and the list really holds 5, so both can be followed down
    // to 4.
    server.answer(c.info, okWith(c.recordKey, item("8001", "5")));
    server.answer(c.replies, okWith("replylist", postsamples::replyPage(1, 5)));
    // The list's row, which the list draws again when it shows.
    core::Value row = core::Value::dictionary({{"id", "8001"}, {"reply", "5"}});
    // The screen gets a handle to the row and the test keeps another, so a change the screen makes
    // to the row can be read here afterwards.
    auto detail = open(c.kind, "8001", [&](gonggaoDetailViewController& d) { d.data = row; });
    // Waits for the five first. Without that, a four seen later would not prove that the count
    // went down.
    ASSERT_TRUE(settle([&] { return c.headerCount(*detail) == c.five; })) << c.headerCount(*detail);

    // Floor 5 is the parent's.
    server.answer("deletereply", okWith("result", core::Value::dictionary()));
    auto& table = detail->table();
    table.scrollToRow(ui::IndexPath::forRow(4, 0), ui::TableViewScrollPosition::Bottom, false);
    layOut();
    ASSERT_TRUE(table.swipeToDelete(ui::IndexPath::forRow(4, 0)));
    ASSERT_TRUE(table.confirmDelete());
    ASSERT_TRUE(settleRequests("deletereply", 1));
    // The answer to the delete carries no count, so the screen has to work out the 4 from the 5 it
    // had.
    ASSERT_TRUE(settle([&] { return c.headerCount(*detail) == c.four; })) << c.headerCount(*detail);
    EXPECT_EQ(row["reply"].str(), "4") << "the list's row";
    EXPECT_EQ(detail->replies().size(), 4u);
    // A single request for the item rules out that the lower number came from loading it again.
    EXPECT_EQ(requestsOf(c.info).size(), 1u) << "the count needs no new request";
}

// The request names of each case must be those the fixture's open waits for with that kind, or
// opening the screen fails. Notices and class space posts show the count in brackets, topics as a
// line of words.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReplyCountTest,
    testing::Values(KindCase{"Notice", gonggaoDetailViewController::kNotice, "getnoticecontinfo", "notice",
                             "getnoticereplylist", noticeCount, "(5)", "(4)"},
                    KindCase{"ClassSpacePost", gonggaoDetailViewController::kClassSpace, "getclassspaceinfo",
                             "space", "getspacereplylist", spaceCount, "(5)", "(4)"},
                    KindCase{"Topic", gonggaoDetailViewController::kTopic, "gettopicinfo", "topic",
                             "getreplylist", topicCount, "5条回复", "4条回复"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
