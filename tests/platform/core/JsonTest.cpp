#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Log.h"

using core::Value;
namespace json = core::json;

namespace {

// Collects the debug log for the length of a test.
class LogCapture {
  public:
    LogCapture() {
        core::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { core::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace

TEST(JsonTest, ParsesOrRejects) {
    struct Case {
        std::string name;
        std::string input;
        std::string expected;  // compact rewrite; "" when the input must read as null
    };
    const std::vector<Case> cases = {
        {"object", R"({"code":"200","message":"","result":[{"id":1}]})",
         R"({"code":"200","message":"","result":[{"id":1}]})"},
        {"array with every kind", R"([null,true,false,-3,12.5,1e2,"s",{},[]])",
         R"([null,true,false,-3,12.5,100.0,"s",{},[]])"},
        {"whitespace around", " \n{ \"a\" : 1 }\t", R"({"a":1})"},
        {"repeated key keeps the last value", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {"unicode escapes", R"(["\u4e2d\u6587","\u00e9"])", "[\"中文\",\"é\"]"},
        {"surrogate pair", R"(["\ud83d\ude00"])", "[\"😀\"]"},
        {"escaped controls", R"(["a\nb\u0001"])", R"(["a\nb\u0001"])"},
        {"deep nesting within limit", nested(500), nested(500)},
        {"top-level string", R"("text")", ""},
        {"top-level number", "12", ""},
        {"top-level null", "null", ""},
        {"empty", "", ""},
        {"not JSON", "<html>502 Bad Gateway</html>", ""},
        {"truncated", R"({"code":"200","result":[{"id":1},)", ""},
        {"trailing garbage", R"({"a":1} x)", ""},
        {"two documents", "{}{}", ""},
        {"invalid UTF-8 in a string", "[\"ab\xff\"]", ""},
        {"overlong UTF-8", "[\"\xc0\xaf\"]", ""},
        {"lone surrogate", R"(["\ud800"])", ""},
        {"unescaped control", "[\"a\x01\"]", ""},
        {"nesting too deep", nested(5000), ""},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Value v = json::parse(c.input);
        if (c.expected.empty()) {
            EXPECT_TRUE(v.isNull()) << c.name;
            EXPECT_EQ(log.lines.size(), 1u) << c.name << ": the reason goes to the log";
        } else {
            EXPECT_EQ(json::write(v), c.expected) << c.name;
            EXPECT_TRUE(log.lines.empty()) << c.name;
        }
    }
}

TEST(JsonTest, NumbersRememberWhetherTheyAreIntegers) {
    Value v = json::parse(R"([12, 12.5, 12.0, -0, 9007199254740993, 1e3])");
    ASSERT_EQ(v.size(), 6u);
    EXPECT_TRUE(v.at(0).isInteger());
    EXPECT_FALSE(v.at(1).isInteger());
    EXPECT_FALSE(v.at(2).isInteger());
    EXPECT_EQ(v.at(4).toInt(), 9007199254740993LL);  // beyond a double's exact range
    EXPECT_FALSE(v.at(5).isInteger());
    EXPECT_EQ(json::write(v), "[12,12.5,12.0,0,9007199254740993,1000.0]");
}

// A number that no 64-bit integer or double holds does not make its reply unreadable: it keeps
// its text, and read as a number it is the nearest double (the largest for one past it, zero
// for one below the smallest); its neighbours read as they always did.
TEST(JsonTest, NumbersOutOfRangeKeepTheirTextAndReadAsTheNearestDouble) {
    const double largest = std::numeric_limits<double>::max();
    struct Case {
        std::string number;
        double asDouble;
        long long asInt;
    };
    const std::vector<Case> cases = {
        {"18446744073709551616", 18446744073709551616.0, std::numeric_limits<long long>::max()},
        {"123456789012345678901234567890", 1.2345678901234568e29, std::numeric_limits<long long>::max()},
        {"-9223372036854775809", -9223372036854775809.0, std::numeric_limits<long long>::min()},
        {"1e400", largest, 1},
        {"-1E+999", -largest, -1},
        {"1.8e308", largest, 1},
        {"100e307", largest, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        LogCapture log;
        const std::string text = R"({"code":"200","n":)" + c.number + R"(,"list":[1,-0.5,"1e400",)" +
                                 c.number + R"(,{"id":"7"}],"after":12})";
        const Value v = json::parse(text);
        ASSERT_TRUE(v.isDictionary());
        EXPECT_TRUE(log.lines.empty());
        for (const Value& n : {v["n"], v["list"].at(3)}) {
            EXPECT_EQ(n.str(), c.number);
            EXPECT_EQ(n.toDouble(), c.asDouble);
            EXPECT_EQ(n.toInt(), c.asInt);
        }
        EXPECT_EQ(v["code"].str(), "200");
        EXPECT_EQ(json::write(v["list"]), R"([1,-0.5,"1e400",")" + c.number + R"(",{"id":"7"}])");
        EXPECT_EQ(v["after"].toInt(), 12);
        EXPECT_EQ(json::parse(json::write(v)), v);
    }
    // Within range they stay numbers, as small as a double goes and as large as 64 bits go.
    const Value edges =
        json::parse("[1e-400,-1e-999,1.7976931348623157e308,18446744073709551615,-9223372036854775808]");
    EXPECT_EQ(json::write(edges),
              "[0.0,-0.0,1.7976931348623157e+308,18446744073709551616.0,-9223372036854775808]");
    // A number that is no number at all still makes the text unreadable.
    for (const char* broken : {"[01]", "[1.]", "[-]", "[1e]", "[1e400.5]", "[--1]"}) {
        LogCapture log;
        EXPECT_TRUE(json::parse(broken).isNull()) << broken;
        EXPECT_EQ(log.lines.size(), 1u) << broken;
    }
}

// A 64-bit number's raw bits sit on the parser's tape beside the tags; bits that look like a text
// or a bracket must still read as the number, and every text around them whole.
TEST(JsonTest, NumbersWhoseBitsLookLikeTagsReadAsNumbers) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"[2459565876494606882]", "[2459565876494606882]"},  // 0x2222222222222222: a text's tag
        {R"({"":1e-142,"":2499999999999767035})", R"({"":2499999999999767035})"},  // a double's too
        // A text's tag naming the first text: the texts after it must still be copied out.
        {R"(["ab","cdefghijklmnopqrstuvwxyz",2449958197289549824])",
         R"(["ab","cdefghijklmnopqrstuvwxyz",2449958197289549824])"},
        {R"({"t":"x","n":[6557241057451442176,-0.5,8863084066665136128]})",  // '[' and '{'
         R"({"t":"x","n":[6557241057451442176,-0.5,8863084066665136128]})"},
    };
    for (const auto& c : cases) {
        const Value v = json::parse(c.input);
        EXPECT_EQ(json::write(v), c.expected) << c.input;
        EXPECT_EQ(json::write(v.deepCopy()), c.expected) << c.input;
    }
}

TEST(JsonTest, RoundTripKeepsEverything) {
    const Value original = Value::dictionary({
        {"text", "引号\" 反斜杠\\ 换行\n tab\t bell\x07 表情😀 é"},
        {"n", 42},
        {"x", 0.1},
        {"big", 1e300},
        {"neg", -7},
        {"flag", false},
        {"none", Value()},
        {"rows", Value::array({Value::dictionary({{"z", 1}, {"a", 2}}), Value::array()})},
    });
    for (const std::string& text : {json::write(original), json::writePretty(original)}) {
        Value back = json::parse(text);
        EXPECT_EQ(back, original) << text;
        EXPECT_EQ(back["rows"].at(0).keys(), (std::vector<std::string>{"z", "a"}));
        EXPECT_TRUE(back.contains("none"));
    }
}

TEST(JsonTest, WriterEscapesControlsAndKeepsNonAscii) {
    Value v = Value::array({std::string("\x01\x1f\"\\/中", 8)});
    EXPECT_EQ(json::write(v), "[\"\\u0001\\u001f\\\"\\\\/中\"]");
}

// Text cut in the middle of a character (or read from a broken file) must still produce JSON
// this module can read back, or stored state would become unreadable.
TEST(JsonTest, WriterRepairsInvalidUtf8) {
    Value v = Value::dictionary({{"cut\xe4", std::string("中文").substr(0, 4)}});
    Value back = json::parse(json::write(v));
    ASSERT_TRUE(back.isDictionary());
    EXPECT_EQ(back.members()[0].first, "cut\xEF\xBF\xBD");
    EXPECT_EQ(back.members()[0].second.str(), "中\xEF\xBF\xBD");
}

TEST(JsonTest, NonFiniteNumbersWriteAsNull) {
    EXPECT_EQ(json::write(Value::array({Value(std::numeric_limits<double>::infinity())})), "[null]");
}

namespace {

// A list reply as the server sends one.
std::string listReply(int rows) {
    std::string text = R"({"code":"200","result":[)";
    for (int i = 0; i < rows; ++i) {
        if (i) text += ',';
        text += R"({"id":")" + std::to_string(i) + R"(","title":"通知 第)" + std::to_string(i) +
                R"(期","a_key_longer_than_the_short_string_room":)" + std::to_string(i) + "}";
    }
    return text + "]}";
}

}  // namespace

// A parsed reply shares like any value: the row a detail screen edits is the list's row, and
// it stays readable (and editable) after the reply itself is let go.
TEST(JsonTest, ParsedRowsAreSharedAndOutliveTheirReply) {
    Value row;
    Value list;
    {
        Value reply = json::parse(listReply(40));
        list = reply["result"];
        row = list.at(7);
        EXPECT_TRUE(reply["result"].at(7).isSameObject(row));
        EXPECT_TRUE(list.at(7).isSameObject(list.items()[7]));
    }
    row.set("title", "改过的");
    row["id"].setString("seven");
    row.set("a brand new key that is rather long", Value::array({1, 2}));
    EXPECT_EQ(list.at(7)["title"].str(), "改过的");
    EXPECT_EQ(list.at(7)["id"].text(), "seven");
    EXPECT_EQ(list.at(7)["a brand new key that is rather long"].size(), 2u);
    EXPECT_EQ(list.at(8)["a_key_longer_than_the_short_string_room"].toInt(), 8);
    EXPECT_EQ(list.indexOfIdentical(row), 7u);

    // Edits that grow, shrink and reorder a parsed list keep every row whole.
    list.insert(0, Value::dictionary({{"id", "new"}}));
    list.removeAt(1);
    for (int i = 0; i < 100; ++i) list.append(list.at(5));
    EXPECT_EQ(list.size(), 140u);
    EXPECT_EQ(list.at(0)["id"].str(), "new");
    EXPECT_EQ(list.at(139)["title"].str(), "通知 第5期");
    row.remove("title");
    EXPECT_FALSE(list.at(7).contains("title"));
}

// Rows moved between replies (a second page appended to the first) keep both replies' memory
// alive for as long as they are held, whichever reply goes first.
TEST(JsonTest, RowsOfOneReplyLiveOnInAnother) {
    Value first = json::parse(listReply(3))["result"];
    Value second = json::parse(listReply(5))["result"];
    Value kept = second.at(4);
    first.append(kept);
    first.replaceAt(0, second.at(3));
    second = Value();
    kept = Value();
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(first.at(0)["title"].str(), "通知 第3期");
    EXPECT_EQ(first.at(3)["title"].str(), "通知 第4期");
    Value copy = first.deepCopy();
    first.clear();
    EXPECT_EQ(copy.at(3)["id"].str(), "4");
}

// A reply's text is a value of its own: held alone it keeps its reply, every holder sees
// setString (a std::string str() gave out included), and it reads, compares and copies like a
// text made in place. Replies made and let go by the thousand keep their texts apart.
TEST(JsonTest, AReplysTextsAreValuesOfTheirOwn) {
    Value title;
    Value sameTitle;
    Value holder = Value::dictionary();
    {
        Value reply = json::parse(listReply(3));
        title = reply["result"].at(2)["title"];
        sameTitle = reply["result"].at(2)["title"];
        holder.set("title", reply["result"].at(1)["title"]);
    }
    EXPECT_TRUE(title.isString());
    EXPECT_TRUE(title.isSameObject(sameTitle));
    EXPECT_FALSE(title.isSameObject(holder["title"]));
    EXPECT_EQ(title, Value("通知 第2期"));
    const std::string& given = title.str();
    const Value copy = title.deepCopy();
    sameTitle.setString("改过的, and longer than it was");
    for (const Value& v : {title, sameTitle}) {
        EXPECT_EQ(v.text(), "改过的, and longer than it was");
        EXPECT_EQ(v.str(), "改过的, and longer than it was");
        EXPECT_EQ(json::write(Value::array({v})), R"(["改过的, and longer than it was"])");
    }
    EXPECT_EQ(given, "改过的, and longer than it was");
    EXPECT_EQ(copy.text(), "通知 第2期");
    EXPECT_EQ(holder["title"].text(), "通知 第1期");

    const Value scalars = json::parse(R"(["42"," 7x","yes","",{"no":"0"}])");
    EXPECT_EQ(scalars.at(0).toInt(), 42);
    EXPECT_EQ(scalars.at(1).toInt(), 7);
    EXPECT_TRUE(scalars.at(2).toBool());
    EXPECT_TRUE(scalars.at(3).isString());
    EXPECT_EQ(scalars.at(3).str(), "");
    EXPECT_EQ(scalars.at(4)["no"].toDouble(5), 0);
    EXPECT_EQ(scalars.at(4)["no"].description(), "0");

    // More replies alive at once than the first few thousand, and some let go in between.
    std::vector<Value> kept;
    for (int i = 0; i < 5000; ++i) {
        const Value reply = json::parse(R"({"n":["reply )" + std::to_string(i) + R"("]})");
        if (i % 5 != 4) kept.push_back(reply["n"].at(0));
    }
    for (std::size_t k = 0; k < kept.size(); ++k)
        ASSERT_EQ(kept[k].text(), "reply " + std::to_string(k / 4 * 5 + k % 4)) << k;
}

// Large objects are looked up through an index; repeated keys keep their first place and their
// last value there too.
TEST(JsonTest, LargeParsedObjectsFindEveryKey) {
    std::string text = "{";
    for (int i = 0; i < 300; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += R"("k5":"again"})";
    Value v = json::parse(text);
    EXPECT_EQ(v.size(), 300u);
    EXPECT_EQ(v["k5"].str(), "again");
    EXPECT_EQ(v.members()[5].first, "k5");
    EXPECT_EQ(v["k299"].toInt(), 299);
    v.remove("k0");
    EXPECT_EQ(v["k299"].toInt(), 299);
    EXPECT_FALSE(v.contains("k0"));
}

// Rows of a reply with the same keys in the same order share what finds their keys; rows in
// another order, with a repeated key or nested records in between find their own, and editing
// one row's keys leaves the others as they were.
TEST(JsonTest, RowsWithTheSameKeysEachFindTheirOwnValues) {
    Value rows = json::parse(R"([
        {"id":"0","name":"a","user":{"uid":1,"tag":"x"}},
        {"id":"1","name":"b","user":{"uid":2,"tag":"y"}},
        {"name":"c","id":"2","user":{"uid":3}},
        {"id":"3","name":"d","id":"3 again","user":{"uid":4,"tag":"z"}},
        {"id":"4","name":"e","user":{"tag":"w","uid":5}},
        {"id":"5","name":"f","user":{"uid":6,"tag":"v"}}
    ])");
    struct Case {
        std::size_t row;
        std::vector<std::string> keys;
        std::string id, name, tag;
        long long uid;
    };
    const std::vector<Case> cases = {
        {0, {"id", "name", "user"}, "0", "a", "x", 1}, {1, {"id", "name", "user"}, "1", "b", "y", 2},
        {2, {"name", "id", "user"}, "2", "c", "", 3},  {3, {"id", "name", "user"}, "3 again", "d", "z", 4},
        {4, {"id", "name", "user"}, "4", "e", "w", 5}, {5, {"id", "name", "user"}, "5", "f", "v", 6},
    };
    auto check = [&](const char* when, std::vector<std::size_t> which) {
        for (std::size_t k : which) {
            const Case& c = cases[k];
            const Value row = rows.at(c.row);
            EXPECT_EQ(row.keys(), c.keys) << when << " row " << c.row;
            EXPECT_EQ(row["id"].str(), c.id) << when << " row " << c.row;
            EXPECT_EQ(row["name"].str(), c.name) << when << " row " << c.row;
            EXPECT_EQ(row["user"]["uid"].toInt(), c.uid) << when << " row " << c.row;
            EXPECT_EQ(row["user"]["tag"].str(), c.tag) << when << " row " << c.row;
        }
    };
    check("as read", {0, 1, 2, 3, 4, 5});

    Value edited = rows.at(1);
    edited.set("extra", true);
    edited.remove("id");
    rows.at(4)["user"].remove("tag");
    rows.at(5).clear();
    rows.at(5).set("id", "5");
    EXPECT_EQ(edited.keys(), (std::vector<std::string>{"name", "user", "extra"}));
    EXPECT_FALSE(edited.contains("id"));
    EXPECT_TRUE(edited["extra"].toBool());
    EXPECT_FALSE(rows.at(4)["user"].contains("tag"));
    EXPECT_EQ(rows.at(5).keys(), (std::vector<std::string>{"id"}));
    check("after edits of other rows", {0, 2, 3});
}

// A reply parsed on one thread is read from several at once, each thread also making its own
// std::string of the same texts: a small reply, whose rows are made as they are first read
// (by whichever thread comes first), and a large one, made whole.
TEST(JsonTest, AParsedReplyIsReadFromSeveralThreadsAtOnce) {
    for (const int rows : {20, 500}) {
        const Value reply = json::parse(listReply(rows));
        std::latch start(4);
        std::vector<std::thread> readers;
        std::atomic<int> wrong{0};
        for (int t = 0; t < 4; ++t) {
            readers.emplace_back([&, t] {
                start.arrive_and_wait();
                const Value list = reply["result"];
                for (int k = 0; k < rows; ++k) {
                    const int i = t % 2 ? k : rows - 1 - k;  // two threads from each end
                    const Value row = list.at(static_cast<std::size_t>(i));
                    if (row["id"].str() != std::to_string(i) || row.size() != 3 ||
                        row["a_key_longer_than_the_short_string_room"].toInt() != i)
                        ++wrong;
                }
            });
        }
        for (auto& reader : readers) reader.join();
        EXPECT_EQ(wrong.load(), 0) << rows << " rows";
    }
}

// A row read for the first time after an earlier row's keys were edited finds its own values,
// however that row is edited afterwards.
TEST(JsonTest, RowsFirstReadAfterAnEditOfAnotherFindTheirOwnValues) {
    Value rows = json::parse(R"([{"id":"0","name":"a"},{"id":"1","name":"b"},{"id":"2","name":"c"}])");
    Value first = rows.at(0);
    ASSERT_EQ(first["name"].str(), "a");
    // The same keys in the same order again, now in the row's own memory.
    first.remove("name");
    first.set("name", "A");
    EXPECT_EQ(rows.at(1)["name"].str(), "b");
    first.clear();
    for (std::size_t k = 1; k < 3; ++k) {
        EXPECT_EQ(rows.at(k)["id"].str(), std::to_string(k));
        EXPECT_EQ(rows.at(k).keys(), (std::vector<std::string>{"id", "name"}));
    }
    EXPECT_EQ(rows.at(2)["name"].str(), "c");
    EXPECT_TRUE(first.empty());
}

// A reply keeps the texts its parse wrote, whatever that thread's parser reads next and after
// the thread has gone: large and small replies, texts only in keys, none at all, and an
// escaped text longer than the rest of its reply.
TEST(JsonTest, AReplyKeepsItsTextsAfterItsParserAndThreadHaveGone) {
    const std::string longText(100000, 'x');
    struct Case {
        std::string text;
        std::string expected;  // the reply written again
    };
    std::vector<Case> cases = {
        {listReply(2000), ""},
        {listReply(3), ""},
        {R"({"only":1,"keys":{"here":[]}})", ""},
        {"[1,2.5,true,null]", ""},
        {"[\"" + longText + "\\n\"]", "[\"" + longText + "\\n\"]"},
    };
    for (Case& c : cases) {
        if (c.expected.empty()) c.expected = json::write(json::parse(c.text));
    }
    std::vector<Value> replies;
    std::thread reader([&] {
        for (const Case& c : cases) replies.push_back(json::parse(c.text));
    });
    reader.join();
    for (int i = 0; i < 3; ++i) json::parse(listReply(3000 - 1000 * i));  // blocks used again
    ASSERT_EQ(replies.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(json::write(replies[k]), cases[k].expected) << k;
    EXPECT_EQ(replies[0]["result"].at(1999)["title"].text(), "通知 第1999期");
    EXPECT_EQ(replies[4].at(0).text().size(), longText.size() + 1);
}

// A padded body is parsed where it lies.
TEST(JsonTest, APaddedBodyParsesInPlace) {
    std::string body = listReply(2);
    json::reserveForParse(body);
    EXPECT_GE(body.capacity() - body.size(), json::parsePadding());
    const std::string before = body;
    EXPECT_EQ(json::parse(body)["result"].at(1)["id"].str(), "1");
    EXPECT_EQ(body, before);
}

// A large reply is made without measuring it first, its values taking more memory as they
// come: each element of a long list reads as the same element of a short one, whether its
// values need more memory than the reader first took (booleans, numbers) or less (texts),
// and a reply edited in its last rows lets go of all it holds.
TEST(JsonTest, LargeRepliesOfEveryShapeReadAsSmallOnes) {
    const std::vector<std::string> elements = {
        "true",
        "-1.5e3",
        "\"通知 第5期\"",
        R"({"id":"7","on":false,"n":[null,2,{}],"user":{"uid":1,"tag":"x"}})",
        R"([[],[true,"x"],{"a":{"b":{"c":3}}}])",
    };
    for (const std::string& element : elements) {
        const Value small = json::parse("[" + element + "]").at(0);
        ASSERT_FALSE(small.isNull()) << element;
        const std::size_t count = 200000 / element.size() + 1;
        std::string text = "[";
        for (std::size_t k = 0; k < count; ++k) text += (k ? "," : "") + element;
        Value list = json::parse(text + "]");
        ASSERT_EQ(list.size(), count) << element;
        for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(list.at(k), small) << element << " at " << k;
        Value last = list.at(count - 1);
        if (last.isDictionary()) last.set("a key set on the last row", Value::array({1, 2}));
        if (last.isArray()) last.append("appended to the last row");
        last = Value();
        list = Value();
    }
}
