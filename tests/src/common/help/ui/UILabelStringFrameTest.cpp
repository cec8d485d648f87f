/*
 * Measures a label's text at its frame width and shows that the frame height plays no part. The
 * line height is taken at run time, so no font metric is written into the test.
 */
#include "src/common/help/UILabelStringFrame.h"

#include <gtest/gtest.h>

namespace {

TEST(UILabelStringFrame, TwoLinesAtTheFrameWidthWhateverTheHeight) {
    auto label = ui::View::create<ui::Label>(ui::Rect(0, 0, 200, 5));
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(15));
    label->setText("一");
    const double oneLine = UILabelStringFrame::contentSize(*label).height;
    ASSERT_GT(oneLine, 0);
    std::string text;
    // Adds one character at a time until the height changes, which gives the shortest text that
    // wraps at 200 points.
    while (UILabelStringFrame::contentSize(*label).height == oneLine) {
        text += "家";
        label->setText(text);
    }
    ui::Size size = UILabelStringFrame::contentSize(*label);
    EXPECT_EQ(label->lineBreakMode(), ui::LineBreakMode::CharWrap);
    EXPECT_NEAR(size.height, 2 * oneLine, 2);
    EXPECT_LE(size.width, 200);
    // Same text in a frame 500 high instead of 5: the size must not change.
    label->setFrame(ui::Rect(0, 0, 200, 500));
    EXPECT_EQ(UILabelStringFrame::contentSize(*label), size);
}

}  // namespace
