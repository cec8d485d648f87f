/*
 * Checks an avatar that stays round, a label that draws a line sized to its text, and two views
 * that need only be creatable. The views are made without a window, so a test that depends on
 * layout runs it by hand. Positions are read from the views themselves, and a rendered picture is
 * sampled only for the line's colour.
 */
#include <gtest/gtest.h>

#include "src/common/views/UICustomLineLabel.h"
#include "src/common/views/addImageView.h"
#include "src/common/views/imageHeaderView.h"
#include "src/common/views/inputWordsViewController.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

TEST(imageHeaderView, StaysRoundWhenResized) {
    auto avatar = ui::View::create<imageHeaderView>(ui::Rect(0, 0, 60, 60));
    // Half the side makes a circle: 30 for 60 points, and 40 once the avatar grows to 80. The
    // radius has to follow each resize, or the larger avatar would be a rounded square.
    EXPECT_EQ(avatar->imageView().cornerRadius(), 30);
    EXPECT_TRUE(avatar->imageView().clipsToBounds());
    avatar->setFrame(ui::Rect(0, 0, 80, 80));
    avatar->layoutIfNeeded();
    EXPECT_EQ(avatar->imageView().frame(), ui::Rect(0, 0, 80, 80));
    EXPECT_EQ(avatar->imageView().cornerRadius(), 40);
}

TEST(imageHeaderView, PlaceholderUntilThePictureArrivesAndWhenItDoesNot) {
    auto avatar = ui::View::create<imageHeaderView>(ui::Rect(0, 0, 60, 60));
    avatar->setHeaderWithUrl(core::Value());  // "(null)": no usable address
    ASSERT_TRUE(avatar->imageView().image());
    EXPECT_EQ(avatar->imageView().image()->name(), "default_imageHeader");
    auto picture = ui::Image::solidColor(ui::Color::red(), {10, 10});
    avatar->setHeaderWithImage(picture);
    EXPECT_EQ(avatar->imageView().image(), picture);
    avatar->setHeaderWithUrl(core::Value("http://127.0.0.1:1/none.png"));
    // The red picture must give way to the placeholder at once, as nothing here waits for a load
    // to end. A reused avatar thus does not keep showing its former picture.
    EXPECT_EQ(avatar->imageView().image()->name(), "default_imageHeader");
    viewtest::renderToFile(*avatar, "round_avatar");
}

TEST(UICustomLineLabel, CentredMiddleLineIsAsWideAsTheText) {
    auto label = ui::View::create<UICustomLineLabel>(ui::Rect(0, 0, 200, 30));
    label->setText("原价 99");
    label->setTextAlignment(ui::TextAlignment::Center);
    // Text alone gives no line; the rectangle appears once a type is set.
    EXPECT_FALSE(label->lineRect().has_value());
    label->setLineType(2);
    label->setLineColor(ui::Color::rgba(1, 0, 0, 0.2));
    auto line = label->lineRect();
    ASSERT_TRUE(line.has_value());
    // Half of the height 30, so the line covers 15 to 16.
    EXPECT_EQ(line->y(), 15);
    EXPECT_EQ(line->height(), 1);
    // The text's width depends on the font, hence the loose limits. The x check follows whatever
    // width comes out: 60 wide would start at 70.
    EXPECT_GT(line->width(), 20);
    EXPECT_LT(line->width(), 100);
    EXPECT_DOUBLE_EQ(line->x(), (200 - line->width()) / 2);
    // The picture has two pixels to a point, so the line's middle at 15.5 is pixel row 31.
    QImage picture = viewtest::renderToFile(*label, "line_label");
    // Opaque red in the line's middle, whatever alpha the colour had.
    QColor mid = picture.pixelColor(int(line->midX() * 2), int(15.5 * 2));
    EXPECT_EQ(mid.red(), 255);
    EXPECT_EQ(mid.alpha(), 255);
}

// One row of the table below: y is the expected top of the line, and atRight chooses which of its
// edges is compared.
struct LineCase {
    int type;
    ui::TextAlignment alignment;
    double y;
    bool atRight;
};

TEST(UICustomLineLabel, PlacesTheLineByTypeAndAlignment) {
    // The label is 30 high, so 2 lies just under its top and 28 just above its bottom. Type 7 is
    // expected to land where type 1 does.
    const LineCase cases[] = {
        {1, ui::TextAlignment::Left, 2, false},
        {3, ui::TextAlignment::Right, 28, true},
        {7, ui::TextAlignment::Left, 2, false},
    };
    for (const auto& c : cases) {
        auto label = ui::View::create<UICustomLineLabel>(ui::Rect(0, 0, 200, 30));
        label->setText("划线");
        label->setTextAlignment(c.alignment);
        label->setLineType(c.type);
        auto line = label->lineRect();
        ASSERT_TRUE(line) << c.type;
        EXPECT_EQ(line->y(), c.y) << c.type;
        // A right-aligned line must end at the label's width, 200; the others must start at 0.
        EXPECT_DOUBLE_EQ(c.atRight ? line->maxX() : line->x(), c.atRight ? 200 : 0) << c.type;
    }
}

TEST(EmptyViews, ExistByName) {
    EXPECT_EQ(ui::View::create<addImageView>(ui::Rect(0, 0, 10, 10))->className(), "addImageView");
    auto screen = ui::ViewController::create<inputWordsViewController>();
    EXPECT_TRUE(screen->view());
}

}  // namespace
