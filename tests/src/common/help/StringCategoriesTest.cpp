#include "src/common/help/StringCategories.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Md5, LowerCaseHexOfTheUtf8BytesUpToNul) {
    EXPECT_EQ(help::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(help::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(help::md5(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(help::md5("家长").size(), 32u);
}

TEST(ContainsStringIgnoringCase, LowerCasesBothSides) {
    EXPECT_TRUE(help::containsStringIgnoringCase("Class THREE", "three"));
    EXPECT_TRUE(help::containsStringIgnoringCase("ÄRGER", "är"));
    EXPECT_TRUE(help::containsStringIgnoringCase("三年级二班", "二班"));
    EXPECT_FALSE(help::containsStringIgnoringCase("class", "classes"));
    EXPECT_FALSE(help::containsStringIgnoringCase("class", ""));
}

TEST(TelephoneWithReformat, DigitsAloneInOrder) {
    EXPECT_EQ(help::telephoneWithReformat("(010) 6212-3456"), "01062123456");
    EXPECT_EQ(help::telephoneWithReformat("+86 139-1234-5678"), "+8613912345678");
}

TEST(Transferred, EscapesEachSpecialCharacterOnce) {
    EXPECT_EQ(help::transferred("a<b & c"), "a&lt;b &amp; c");
    EXPECT_EQ(help::transferred("&lt;"), "&amp;lt;");
    EXPECT_EQ(help::transferred("'\">"), "&apos;&quot;&gt;");
}

TEST(IsChinese, WholeTextInTheCjkRange) {
    EXPECT_TRUE(help::isChinese("家长"));
    EXPECT_TRUE(help::isChinese("一龥"));
    EXPECT_FALSE(help::isChinese("家长a"));
    EXPECT_FALSE(help::isChinese("家长\n"));
    EXPECT_FALSE(help::isChinese("，"));
    EXPECT_FALSE(help::isChinese(""));
    EXPECT_FALSE(help::isChinese("\xff\xfe"));
}

}  // namespace
