/*
 * Covers the small interface helpers: range colouring, content heights, colours, drawn and scaled
 * images, and the alert. Their inputs include out-of-range, null and zero-size values, for which
 * the helpers give null or black. LogLines and ScreenSize are used as scoped guards, because the
 * log sink and the screen bounds are shared state that must not leak into the next test.
 */
#include "src/common/help/UIItemHelpers.h"

#include <gtest/gtest.h>

#include "platform/ui/overlays/AlertView.h"
#include "tests/src/common/help/ui/LogLines.h"
#include "tests/src/common/help/ui/ScreenSize.h"

namespace {

struct RangeCase {
    const char* label;
    ui::TextRange range;
    bool applied;
};

TEST(ColorAttributedRange, ColoursOnlyRangesWithinTheText) {
    // The largest size value: 1 + huge wraps to 0, so a check that simply adds location and length
    // would accept the range.
    const std::size_t huge = static_cast<std::size_t>(-1);
    const RangeCase cases[] = {
        {"ends at the end", {2, 3}, true},
        {"whole text", {0, 5}, true},
        {"one past the end", {2, 4}, false},
        {"failed search", {ui::NotFound, 0}, false},
        // location + length wraps around to a small number: still outside the text.
        {"length that wraps", {1, huge}, false},
        {"start past the end", {6, 0}, false},
    };
    for (const auto& c : cases) {
        // The text has five characters, and ranges count characters, not UTF-8 bytes: {2, 3} ends
        // at 5 and fits, {2, 4} ends at 6 and does not. A new text per case keeps attributes from
        // piling up.
        ui::AttributedString text("家长你好!");
        ui::AttributedString* result = colorAttributedRange(&text, ui::Color::red(), c.range);
        if (c.applied) {
            EXPECT_EQ(result, &text) << c.label;
            ASSERT_EQ(text.attributes().size(), 1u) << c.label;
            EXPECT_EQ(text.attributes()[0].foreground, ui::Color::red()) << c.label;
        } else {
            EXPECT_EQ(result, nullptr) << c.label;
            EXPECT_TRUE(text.attributes().empty()) << c.label;
        }
    }
    EXPECT_EQ(colorAttributedRange(nullptr, ui::Color::red(), {0, 0}), nullptr);
}

struct HeightCase {
    double screenHeight;
    float tab, nav;
};

TEST(ContentHeights, FollowTheScreenHeight) {
    // The tab height is the screen height less 113 and the navigation height is the screen height
    // less 64: 568 gives 455 and 504.
    const HeightCase cases[] = {{568, 455, 504}, {667, 554, 603}, {736, 623, 672}};
    for (const auto& c : cases) {
        ScreenSize screen(320, c.screenHeight);
        EXPECT_EQ(tabContentHeight(), c.tab) << c.screenHeight;
        EXPECT_EQ(navContentHeight(), c.nav) << c.screenHeight;
    }
}

TEST(C, MissingColourIsBlackWithALogLine) {
    LogLines log;
    EXPECT_EQ(C(core::Value()), ui::Color::black());
    EXPECT_EQ(C("#ffffff"), ui::Color::whiteColor());
    // Comparing the whole list also proves that the valid "#ffffff" logged nothing.
    EXPECT_EQ(log.lines, std::vector<std::string>{"参数错误:(null)"});
    EXPECT_EQ(systemFont(15), ui::Font::systemFont(15));
}

TEST(DrewImage, FillsTheSizeAtTheScreenScale) {
    ui::ImagePtr image = drewImage(ui::Color::rgb255(61, 61, 61), {10, 4});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{10, 4}));
    // The size is in points, so the pixel width is 10 times the screen scale.
    EXPECT_EQ(image->pixelSize().width, 10 * ui::Screen::scale());
    EXPECT_EQ(QColor(image->qimage().pixel(3, 3)), QColor(61, 61, 61));
    LogLines log;
    // An empty size cannot be drawn: the result is null and one line is logged.
    EXPECT_EQ(drewImage(ui::Color::red(), {0, 0}), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ScaleImageToSize, RedrawsAtScaleOne) {
    ui::ImagePtr source = drewImage(ui::Color::red(), {40, 40});
    ui::ImagePtr scaled = scaleImageToSize(source, {20, 20});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->scale(), 1);
    EXPECT_EQ(scaled->pixelSize(), (ui::Size{20, 20}));
    EXPECT_EQ(scaleImageToSize(nullptr, {20, 20}), nullptr);
    // One zero side is enough to refuse the scaling, just as a null source is.
    EXPECT_EQ(scaleImageToSize(source, {0, 20}), nullptr);
}

TEST(ShowAlertMessage, OneOkButtonAndNoTitle) {
    showAlertMessage("网络错误");
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_FALSE(alerts.empty());
    // The newest alert is taken from the back of the list.
    auto alert = alerts.back();
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "网络错误");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    // Pressing the button dismisses the alert, which also keeps it from staying visible for later
    // tests. The list must be empty afterwards, so an alert left over from elsewhere would fail
    // here.
    alert->pressButton(0);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

}  // namespace
