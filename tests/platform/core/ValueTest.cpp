/*
 * Pins down core::Value as a handle onto shared data: copying one, or storing it in a container,
 * leaves both handles on the same object, and deepCopy is what separates them. The tests edit
 * nested arrays and dictionaries through one handle and read the result through another. They also
 * fix key order, deep equality, the conversions to number, bool and text, and the calls that leave
 * a value of the wrong type as it was. Each test builds its own values, so none relies on another.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Value.h"

using core::Value;

TEST(ValueTest, CopiesShareOneObject) {
    Value row = Value::dictionary({{"title", "old"}, {"count", "3"}});
    Value list = Value::array({row});

    Value fromList = list.at(0);
    fromList.set("title", "new");
    // The subscript gives a handle on the stored string, so setString changes the entry inside the
    // dictionary and row sees it.
    fromList["count"].setString("4");

    EXPECT_EQ(row["title"].str(), "new");
    EXPECT_EQ(row["count"].str(), "4");
    EXPECT_TRUE(list.at(0).isSameObject(row));
    EXPECT_EQ(list.indexOfIdentical(row), 0u);
    // Identity counts here, not equality: a deep copy has the same content as row and still is not
    // found.
    EXPECT_EQ(list.indexOfIdentical(row.deepCopy()), Value::npos);
}

TEST(ValueTest, DeepCopyIsIndependentAtEveryDepth) {
    Value original = Value::dictionary(
        {{"rows", Value::array({Value::dictionary({{"name", "张三"}})})}, {"flag", true}, {"n", 12}});
    Value copy = original.deepCopy();
    ASSERT_EQ(copy, original);

    // The edits reach three depths: a string in a dictionary in an array, the array itself, then
    // the top level. A shallow copy would let the first two through to the original.
    copy["rows"].at(0)["name"].setString("李四");
    copy["rows"].append("extra");
    copy.set("n", 13);

    EXPECT_EQ(original["rows"].at(0)["name"].str(), "张三");
    EXPECT_EQ(original["rows"].size(), 1u);
    EXPECT_EQ(original["n"].toInt(), 12);
    EXPECT_NE(copy, original);
}

TEST(ValueTest, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    Value d = Value::dictionary();
    for (const char* key : {"z", "a", "m"}) d.set(key, key);
    // Replacing "a" leaves it where it was, while removing "z" and setting it again puts it last:
    // z, a, m becomes a, m, z.
    d.set("a", "again");
    d.remove("z");
    d.set("z", "back");

    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "m", "z"}));
    EXPECT_EQ(d["a"].str(), "again");
}

// Large dictionaries switch to an index; lookups, replacement and removal must stay right.
TEST(ValueTest, LargeDictionaryLookupsAfterEdits) {
    Value d = Value::dictionary();
    for (int i = 0; i < 200; ++i) d.set("k" + std::to_string(i), i);
    d.set("k7", "seven");
    // Removes k0, k2 up to k198, which leaves 100 entries with k1 in front. k7 is odd, so its
    // replaced value has to survive.
    for (int i = 0; i < 200; i += 2) d.remove("k" + std::to_string(i));
    Value copy = d.deepCopy();

    for (const Value& v : {d, copy}) {
        EXPECT_EQ(v.size(), 100u);
        EXPECT_EQ(v["k7"].str(), "seven");
        EXPECT_EQ(v["k199"].toInt(), 199);
        EXPECT_FALSE(v.contains("k8"));
        EXPECT_EQ(v.keys().front(), "k1");
    }
}

TEST(ValueTest, EqualityIsDeep) {
    struct Case {
        Value a, b;
        bool equal;
    };
    // Int and double compare by value, but neither a bool nor a string equals a number. Key order
    // does not matter in a dictionary, element order does in an array, and a key that holds null
    // still counts as a key.
    const Case cases[] = {
        {Value(), Value(), true},
        {Value(12), Value(12.0), true},
        {Value(12), Value("12"), false},
        {Value(true), Value(1), false},
        {Value::dictionary({{"a", 1}, {"b", 2}}), Value::dictionary({{"b", 2}, {"a", 1}}), true},
        {Value::dictionary({{"a", 1}}), Value::dictionary({{"a", 1}, {"b", Value()}}), false},
        {Value::array({1, 2}), Value::array({2, 1}), false},
        {Value::array({Value::array({"x"})}), Value::array({Value::array({"x"})}), true},
        {Value::array(), Value::dictionary(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.description() << " vs " << c.b.description();
    }
}

TEST(ValueTest, ReadingScalars) {
    struct Case {
        Value v;
        long long asInt;
        bool asBool;
        std::string description;
    };
    // The -1 is the fallback handed to toInt, so it marks values with no integer reading. 12.5 is
    // cut to 12, blanks round a 7 are skipped, and "true" is true as a bool without being a
    // number.
    const Case cases[] = {
        {Value(), -1, false, "(null)"},        {Value(42), 42, true, "42"},
        {Value(12.5), 12, true, "12.5"},       {Value(0.0), 0, false, "0"},
        {Value(true), 1, true, "1"},           {Value("200"), 200, true, "200"},
        {Value(" 7 "), 7, true, " 7 "},        {Value("abc"), -1, false, "abc"},
        {Value("0"), 0, false, "0"},           {Value("true"), -1, true, "true"},
        {Value::array({1}), -1, false, "[1]"}, {Value::dictionary({{"a", "b"}}), -1, false, "{\"a\":\"b\"}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.toInt(-1), c.asInt) << c.description;
        EXPECT_EQ(c.v.toBool(), c.asBool) << c.description;
        EXPECT_EQ(c.v.description(), c.description);
    }
}

TEST(ValueTest, WrongTypeAccessIsHarmless) {
    Value text("x");
    text.append(1);
    text.set("k", 1);
    text.insert(0, 1);
    text.removeAt(3);
    Value list = Value::array({1});
    list.setString("y");
    list.removeAt(5);
    list.replaceAt(5, 2);

    EXPECT_EQ(text.str(), "x");
    EXPECT_EQ(text.size(), 0u);
    EXPECT_TRUE(text["k"].isNull());
    EXPECT_TRUE(list.at(9).isNull());
    EXPECT_EQ(list.str(), "");
    EXPECT_EQ(list, Value::array({1}));
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNull());
}

TEST(ValueTest, ClearKeepsIdentity) {
    Value list = Value::array({1, 2});
    Value holder = list;
    // clear empties the shared object instead of giving list a new one, so what holder appends
    // still shows up in list.
    list.clear();
    holder.append(3);
    EXPECT_EQ(list, Value::array({3}));
}
