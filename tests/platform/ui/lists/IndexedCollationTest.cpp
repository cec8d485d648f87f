// The alphabetical sections of the index collation.
#include <gtest/gtest.h>

#include "platform/ui/lists/table/IndexedCollation.h"

namespace {

TEST(IndexedCollationTest, TwentySixLettersAndTheRest) {
    const auto& titles = ui::IndexedCollation::currentCollation().sectionTitles();
    ASSERT_EQ(titles.size(), 27u);
    EXPECT_EQ(titles.front(), "A");
    // The letters take indexes 0 to 25, so Z stands at 25 and the hash section holds the last
    // place, 26.
    EXPECT_EQ(titles[25], "Z");
    EXPECT_EQ(titles.back(), "#");
}

TEST(IndexedCollationTest, ChineseByPinyinLatinByLetterTheRestUnderHash) {
    // Full-width Latin letters sort like plain ones. Text that starts with a digit, an emoji or an
    // underscore, and empty text, belongs under the hash.
    const struct {
        const char* text;
        const char* section;
    } cases[] = {
        {"张一凡妈妈", "Z"}, {"刘老师", "L"},  {"欧阳娜娜", "O"}, {"绿萝", "L"}, {"amy", "A"}, {"Bob", "B"},
        {"ｃｈｅｎ", "C"},   {"3班家长", "#"}, {"", "#"},         {"😀", "#"},    {"_x", "#"},
    };
    const auto& collation = ui::IndexedCollation::currentCollation();
    for (const auto& c : cases) {
        const long section = collation.sectionForText(c.text);
        // This check is fatal because a negative section, cast to size_t, would become a huge
        // index and at() would throw.
        ASSERT_GE(section, 0) << c.text;
        EXPECT_EQ(collation.sectionTitles().at(static_cast<std::size_t>(section)), c.section) << c.text;
    }
}

}  // namespace
