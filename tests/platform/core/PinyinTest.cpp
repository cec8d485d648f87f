// Readings of Chinese characters from the Unihan table.
#include <gtest/gtest.h>

#include "platform/core/Pinyin.h"

namespace {

TEST(PinyinTest, ReadingsOfCharactersWithoutTones) {
    // Table entries without a Chinese reading, including the emoji and the full stop, expect an
    // empty string. The vowel ü is written as v, so 绿 reads "lv".
    const struct {
        const char* character;
        const char* reading;
    } cases[] = {
        {"张", "zhang"}, {"李", "li"}, {"刘", "liu"}, {"王", "wang"}, {"欧", "ou"},
        {"绿", "lv"},    {"女", "nv"}, {"爸", "ba"},  {"妈", "ma"},   {"一", "yi"},
        {"A", ""},       {"3", ""},    {"。", ""},    {"😀", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::pinyin::reading(core::pinyin::firstCodePoint(c.character)), c.reading) << c.character;
}

TEST(PinyinTest, LatinKeepsWhatIsNotChinese) {
    // Each converted character is followed by a space, even the last, while other text is copied
    // without one: "Amy王" becomes "Amywang ".
    EXPECT_EQ(core::pinyin::latin("张一凡妈妈"), "zhang yi fan ma ma ");
    EXPECT_EQ(core::pinyin::latin("Amy王"), "Amywang ");
    EXPECT_EQ(core::pinyin::latin("3班"), "3ban ");
    EXPECT_EQ(core::pinyin::latin(""), "");
    EXPECT_EQ(core::pinyin::latin(std::string("a\xff", 2)), std::string("a\xff", 2)) << "a stray byte stays";
    EXPECT_EQ(core::pinyin::firstCodePoint(std::string("\xe5", 1)), 0u) << "a cut-off character";
}

}  // namespace
