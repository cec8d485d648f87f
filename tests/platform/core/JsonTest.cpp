#include <gtest/gtest.h>

#include <limits>
#include <string>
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
