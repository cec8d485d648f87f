/*
 * Decodes URL-encoded form bodies and checks the order of the pairs, repeated keys, malformed
 * escapes and the test for valid UTF-8.
 */
#include "tools/sample-server/FormFields.h"

#include <gtest/gtest.h>

namespace sample {
namespace {

struct DecodeCase {
    const char* body;
    std::vector<std::pair<std::string, std::string>> pairs;
};

class UrlEncodedTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(UrlEncodedTest, DecodesPairsInOrder) {
    EXPECT_EQ(FormFields::parseUrlEncoded(GetParam().body).pairs(), GetParam().pairs);
}

// Both %20 and + become a space. Splitting comes before decoding, so a%3Db%26c stays one value,
// a=b&c. In flag&&=v&x= the empty piece between the ampersands is dropped, flag gets an empty
// value and =v keeps its empty key.
INSTANTIATE_TEST_SUITE_P(Bodies, UrlEncodedTest,
                         testing::Values(DecodeCase{"", {}}, DecodeCase{"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
                                         DecodeCase{"name=%E7%8E%8B%20x+y", {{"name", "王 x y"}}},
                                         DecodeCase{"k=a%3Db%26c", {{"k", "a=b&c"}}},
                                         // Malformed escapes stay as they were sent.
                                         DecodeCase{"k=100%&j=%zz&i=%4",
                                                    {{"k", "100%"}, {"j", "%zz"}, {"i", "%4"}}},
                                         DecodeCase{"flag&&=v&x=", {{"flag", ""}, {"", "v"}, {"x", ""}}}));

TEST(FormFields, LastValueOfARepeatedKeyWins) {
    const FormFields form = FormFields::parseUrlEncoded("userid=1&acttype=a&userid=2");
    EXPECT_EQ(form.get("userid"), "2");
    EXPECT_EQ(form.get("missing"), "");
    EXPECT_FALSE(form.contains("missing"));
    // A repeated key is listed once, at the place where it first came, although its value is the
    // last one.
    EXPECT_EQ(form.keys(), (std::vector<std::string>{"userid", "acttype"}));
}

TEST(FormFields, NotesBytesThatAreNotUtf8) {
    EXPECT_TRUE(FormFields::parseUrlEncoded("n=%E7%8E%8B").isValidUtf8());
    // The character takes three bytes and just two are sent.
    EXPECT_FALSE(FormFields::parseUrlEncoded("n=%E7%8E").isValidUtf8());
    // Keys are checked as well as values; the byte FF cannot occur in UTF-8.
    EXPECT_FALSE(FormFields::parseUrlEncoded("%FF=1").isValidUtf8());
}

}  // namespace
}  // namespace sample
