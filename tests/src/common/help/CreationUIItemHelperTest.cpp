/*
 * Checks the helpers that let code read server replies without testing each field's type first.
 * They decide whether a field holds text, fetch an array element or null, and copy a reply so that
 * it can be edited. core::Value containers are shared by handle, so the tests use isSameObject to
 * tell a shared element from a real copy. Failed lookups also log a reason, which the tests
 * collect through a temporary log sink.
 */
#include "src/common/help/CreationUIItemHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace {

// Collects log lines while it lives. The sink holds this object's address, so the object must stay
// in place, and the destructor must clear the sink. It clears it rather than restoring an earlier
// one, so use one capture at a time.
class LogCapture {
  public:
    LogCapture() {
        core::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { core::setLogSink({}); }
    std::vector<std::string> lines;
};

struct EmptyCase {
    const char* label;
    core::Value value;
    bool empty;
};

TEST(IsEmptyString, AbsentValuesAndOnlyThose) {
    // Only a string can count as filled, so numbers, bools and containers are empty whatever they
    // hold. Of the strings, just "" and the exact text "<null>" are empty: "<NULL>", "(null)" and
    // a single space are content.
    const EmptyCase cases[] = {
        {"null", core::Value(), true},
        {"number 0", core::Value(0), true},
        {"bool", core::Value(true), true},
        {"empty array", core::Value::array(), true},
        {"dictionary", core::Value::dictionary({{"a", "b"}}), true},
        {"empty string", core::Value(""), true},
        {"<null>", core::Value("<null>"), true},
        {"space", core::Value(" "), false},
        {"0", core::Value("0"), false},
        {"(null)", core::Value("(null)"), false},
        {"null text", core::Value("null"), false},
        {"<NULL>", core::Value("<NULL>"), false},
        {"chinese", core::Value("家长"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isEmptyString(c.value), c.empty) << c.label;
}

TEST(IsEmptyString, JsonNullFromAReplyIsEmpty) {
    core::Value reply = core::json::parse(R"({"nickname":null,"name":"<null>","mobile":"139"})");
    EXPECT_TRUE(isEmptyString(reply["nickname"]));
    EXPECT_TRUE(isEmptyString(reply["name"]));
    // A key the reply lacks reads as null, so it needs no separate check.
    EXPECT_TRUE(isEmptyString(reply["missing"]));
    EXPECT_FALSE(isEmptyString(reply["mobile"]));
}

struct IndexCase {
    const char* label;
    core::Value container;
    std::size_t index;
    core::Value expected;
    std::vector<std::string> log;
};

TEST(ObjectAtIndexSafe, AnswersNullAndLogsTheReason) {
    core::Value three = core::Value::array({"a", "b", "c"});
    const IndexCase cases[] = {
        {"first", three, 0, "a", {}},
        {"last", three, 2, "c", {}},
        {"past the end", three, 3, {}, {"NSMutableArray getObject error"}},
        {"minus one as unsigned",
         three,
         static_cast<std::size_t>(-1),
         {},
         {"NSMutableArray getObject error"}},
        {"empty array", core::Value::array(), 0, {}, {"NSMutableArray getObject error"}},
        {"dictionary", core::Value::dictionary({{"0", "x"}}), 0, {}, {"Type getObject error"}},
        {"string", core::Value(""), 0, {}, {"Type getObject error"}},
        {"null", core::Value(), 0, {}, {"Type getObject error"}},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so the lines compared come from this call alone. An index
        // outside the array and a container that is no array log different texts.
        LogCapture log;
        EXPECT_EQ(objectAtIndexSafe(c.container, c.index), c.expected) << c.label;
        EXPECT_EQ(log.lines, c.log) << c.label;
    }
}

TEST(ObjectAtIndexSafe, ReturnsTheSharedElement) {
    core::Value row = core::Value::dictionary({{"id", "7"}});
    core::Value rows = core::Value::array({row});
    EXPECT_TRUE(objectAtIndexSafe(rows, 0).isSameObject(row));
}

TEST(MutableDeepCopy, RowsCanBeEditedWithoutTouchingTheReply) {
    core::Value reply = core::json::parse(
        R"({"code":"200","result":[{"id":"1","zan":"3","tags":["a"]},{"id":"2","zan":"0","user":{"name":"x"}}]})");
    core::Value copy = mutableDeepCopy(reply);

    ASSERT_EQ(copy, reply);
    // Each nesting level is compared, because a copy of the outer dictionary alone would be equal
    // too and still share its rows.
    EXPECT_FALSE(copy.isSameObject(reply));
    EXPECT_FALSE(copy["result"].isSameObject(reply["result"]));
    EXPECT_FALSE(copy["result"].at(0).isSameObject(reply["result"].at(0)));
    EXPECT_FALSE(copy["result"].at(0)["tags"].isSameObject(reply["result"].at(0)["tags"]));
    EXPECT_FALSE(copy["result"].at(1)["user"].isSameObject(reply["result"].at(1)["user"]));

    // Edits a row, a dictionary inside a row and the list itself. With any of these levels shared,
    // reply would show "4", "y" or a third row.
    copy["result"].at(0).set("zan", "4");
    copy["result"].at(1)["user"].set("name", "y");
    copy["result"].append("extra");
    EXPECT_EQ(reply["result"].at(0)["zan"], core::Value("3"));
    EXPECT_EQ(reply["result"].at(1)["user"]["name"], core::Value("x"));
    EXPECT_EQ(reply["result"].size(), 2u);
    EXPECT_EQ(copy["result"].at(1)["id"], core::Value("2")) << "order kept";
    EXPECT_EQ(copy.keys(), reply.keys());
}

// Strings and numbers are handed back as they are; only containers are duplicated.
TEST(MutableDeepCopy, ScalarsComeBackAsTheSameObject) {
    core::Value text("abc");
    EXPECT_TRUE(mutableDeepCopy(text).isSameObject(text));
    core::Value number(12);
    EXPECT_TRUE(mutableDeepCopy(number).isSameObject(number));
    EXPECT_TRUE(mutableDeepCopy(core::Value()).isNull());
}

TEST(TolerantReading, AStringOrNullReadAsAListOrDictionaryIsEmpty) {
    core::Value reply = core::json::parse(R"({"result":"","other":null})");
    for (const char* key : {"result", "other"}) {
        core::Value member = reply[key];
        EXPECT_EQ(member.size(), 0u) << key;
        EXPECT_TRUE(member.at(0).isNull()) << key;
        EXPECT_TRUE(member["id"].isNull()) << key;
        EXPECT_TRUE(member.keys().empty()) << key;
        // Writing to a string or null is silently ignored, so the reply still reads as empty
        // afterwards.
        member.set("id", "1");
        member.remove("id");
        EXPECT_EQ(reply[key].size(), 0u) << key;
    }
}

}  // namespace
