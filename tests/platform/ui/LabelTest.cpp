/*
 * Measures labels with sizeThatFits, maps points to characters and checks which ranges an
 * AttributedString accepts. Glyph sizes depend on the font in use, so heights are compared with
 * the font's line height or with one another, often with a small tolerance. A zero width or height
 * passed to sizeThatFits sets no limit in that direction. Character indexes and ranges count
 * UTF-16 units.
 */
#include <gtest/gtest.h>

#include "platform/ui/base/Font.h"
#include "platform/ui/controls/Label.h"
#include "tests/platform/ui/UiPrinters.h"

using namespace ui;

namespace {
// The default size must stay equal to the 14 in the tests that compare with Font::systemFont(14).
std::shared_ptr<Label> label(const std::string& text, double size = 14) {
    auto l = View::create<Label>(Rect(0, 0, 200, 20));
    l->setText(text);
    l->setFont(Font::systemFont(size));
    return l;
}
}  // namespace

TEST(Label, ChineseTextWrapsIntoMoreLinesAtANarrowerWidth) {
    auto l = label("家长通知：明天上午九点在学校操场举行运动会，请各位家长准时参加并注意安全。");
    l->setNumberOfLines(0);
    double line = Font::systemFont(14).lineHeight();
    Size wide = l->sizeThatFits({300, 0});
    Size narrow = l->sizeThatFits({100, 0});
    EXPECT_LE(wide.width, 300);
    EXPECT_LE(narrow.width, 100);
    EXPECT_GT(narrow.height, wide.height);
    // The 37 full-width characters take about 14 points each, so some seven fit in 100 points and
    // about six lines are needed. Asking for four leaves room for other fonts, and the 1 for
    // rounding.
    EXPECT_GE(narrow.height, 4 * line - 1);
    // The height asked for does not limit the measure.
    EXPECT_EQ(l->sizeThatFits({100, 20}), narrow);
}

TEST(Label, NumberOfLinesCapsTheHeightAndTwoLinesAreTwiceOne) {
    // Forty characters need about six lines at 100 points, so both caps below really cut.
    auto l = label("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    l->setNumberOfLines(1);
    Size one = l->sizeThatFits({100, 0});
    l->setNumberOfLines(2);
    Size two = l->sizeThatFits({100, 0});
    l->setNumberOfLines(0);
    Size all = l->sizeThatFits({100, 0});
    EXPECT_NEAR(two.height, 2 * one.height, 1.0);
    EXPECT_GT(all.height, two.height);
    EXPECT_LE(one.width, 100);  // one truncated line keeps within the width
}

TEST(Label, EmptyTextNeedsNoRoomAndOneLineNeedsItsNaturalWidth) {
    EXPECT_EQ(label("")->sizeThatFits({200, 0}), (Size{0, 0}));
    auto l = label("abc");
    Size s = l->sizeThatFits({0, 0});
    EXPECT_GT(s.width, 10);
    EXPECT_LT(s.width, 40);
    auto longer = label("abcabc");
    EXPECT_GT(longer->sizeThatFits({0, 0}).width, s.width);
}

TEST(Label, ExplicitNewlinesBreakLines) {
    auto l = label("第一行\n第二行\n第三行");
    l->setNumberOfLines(0);
    double line = Font::systemFont(14).lineHeight();
    // Each line is far narrower than 300, so the three lines come from the newlines alone.
    EXPECT_NEAR(l->sizeThatFits({300, 0}).height, 3 * line, 2);
}

TEST(Label, LineSpacingOfAttributedTextAddsBetweenLines) {
    auto l = label("");
    l->setNumberOfLines(0);
    AttributedString plain("甲\n乙\n丙");
    l->setAttributedText(plain);
    double h0 = l->sizeThatFits({300, 0}).height;
    AttributedString spaced("甲\n乙\n丙");
    spaced.addParagraphStyle(ParagraphStyle{5, {}, {}}, spaced.wholeRange());
    l->setAttributedText(spaced);
    // Three lines have two gaps, so a spacing of 5 adds 10; nothing is added after the last line.
    EXPECT_NEAR(l->sizeThatFits({300, 0}).height, h0 + 10, 1);
}

TEST(Label, CharacterIndexUnderAPointCountsUtf16Units) {
    auto l = label("😀ab");
    // Taller than one line, which leaves space above the text for the miss at y = 0.
    l->setFrame(Rect(0, 0, 200, 30));
    Rect text = l->textRect();
    // The emoji takes two units; a point on the "b" (the last glyph) answers 3.
    Size s = l->sizeThatFits({0, 0});
    EXPECT_EQ(l->characterIndexAtPoint({s.width - 2, text.midY()}), 3u);
    EXPECT_EQ(l->characterIndexAtPoint({1, text.midY()}), 0u);
    EXPECT_EQ(l->characterIndexAtPoint({s.width + 20, text.midY()}), NotFound);
    EXPECT_EQ(l->characterIndexAtPoint({1, 0}), NotFound);
}

struct RangeCase {
    TextRange range;
    bool applies;
};

class AttributedRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(AttributedRanges, ColourAppliesOnlyWithinTheText) {
    AttributedString s("状态：通过");  // five UTF-16 units
    // A refused range must also leave no attribute behind, which the next check covers.
    EXPECT_EQ(s.addForegroundColor(Color::red(), GetParam().range), GetParam().applies);
    EXPECT_EQ(s.attributes().size(), GetParam().applies ? 1u : 0u);
}

// The text has five units: {3, 2} ends exactly at 5, and the empty {5, 0} at the end is still
// accepted, while {3, 3} would end at 6. NotFound is refused both as position and as length.
INSTANTIATE_TEST_SUITE_P(Cases, AttributedRanges,
                         testing::Values(RangeCase{{3, 2}, true}, RangeCase{{0, 5}, true},
                                         RangeCase{{5, 0}, true}, RangeCase{{3, 3}, false},
                                         RangeCase{{NotFound, 0}, false}, RangeCase{{1, NotFound}, false}));
