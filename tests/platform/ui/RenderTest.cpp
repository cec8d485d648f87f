/*
 * Builds small view trees, renders them offscreen to a QImage and judges the result by its pixels,
 * with no stored picture to compare against. The renderer takes a size in points and a scale, so
 * at scale 2 the point (x, y) is looked up near pixel (2x, 2y). Flat fills, clipping and hiding
 * are checked at exact pixels, while text is checked by counting colours over an area, because its
 * antialiased edges vary with the font. The emoji checks measure label widths first and then count
 * strongly coloured pixels.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <set>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"

using namespace ui;

namespace {
// QRect::bottom() and right() are the last row and column inside the rectangle, hence the <= in
// the loops; the area must lie within the image. Plain background gives 1, and antialiased glyphs
// add shades between text and background.
int distinctColours(const QImage& image, QRect area) {
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}
}  // namespace

TEST(Render, SmallScreenWithChineseLabelButtonAndFieldIsNotBlank) {
    auto window = View::create<Window>(Rect(0, 0, 320, 200));
    window->setBackgroundColor(Color::whiteColor());
    auto label = View::create<Label>(Rect(10, 10, 300, 30));
    label->setText("家长通知：运动会");
    label->setFont(Font::boldSystemFont(18));
    auto button = View::create<Button>(Rect(10, 60, 120, 40));
    button->setTitle("登录");
    button->setBackgroundColor(Color::rgb255(59, 201, 153));
    button->setCornerRadius(6);
    auto field = View::create<TextField>(Rect(10, 120, 300, 36));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setPlaceholder("请输入手机号");
    window->addSubview(label);
    window->addSubview(button);
    window->addSubview(field);

    QImage image = Renderer::renderToImage(*window, {320, 200}, 2);
    ASSERT_EQ(image.size(), QSize(640, 400));
    // Each part holds drawn text: more than background and one colour in its area.
    EXPECT_GT(distinctColours(image, QRect(20, 20, 300, 60)), 5);
    EXPECT_GT(distinctColours(image, QRect(20, 120, 240, 80)), 5);
    // Starts 20 pixels right of the field's left edge and 10 below its top, so the border there
    // does not add to the count.
    EXPECT_GT(distinctColours(image, QRect(40, 250, 400, 60)), 3);
    // The button's rounded corner leaves the window's white showing.
    EXPECT_EQ(image.pixel(21, 121), qRgb(255, 255, 255));
    EXPECT_EQ(QColor(image.pixel(60, 140)), QColor(59, 201, 153));

    QString dir = QDir::tempPath() + "/parents-ui-render";
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/small-screen.png"));
}

TEST(Render, HiddenAndClippedViewsDrawNothingOutside) {
    auto root = View::create<View>(Rect(0, 0, 100, 100));
    root->setBackgroundColor(Color::whiteColor());
    auto clip = View::create<View>(Rect(0, 0, 50, 50));
    clip->setClipsToBounds(true);
    auto inner = View::create<View>(Rect(0, 0, 100, 100));
    inner->setBackgroundColor(Color::red());
    clip->addSubview(inner);
    auto hidden = View::create<View>(Rect(60, 60, 40, 40));
    hidden->setBackgroundColor(Color::blue());
    hidden->setHidden(true);
    root->addSubview(clip);
    root->addSubview(hidden);
    QImage image = Renderer::renderToImage(*root, {100, 100}, 1);
    // (25, 25) lies in both clip and inner; (75, 25) is in inner but beyond clip's 50 points; (80,
    // 80) is also inside the hidden view's frame, so blue there would mean it was drawn.
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(75, 25), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(80, 80), qRgb(255, 255, 255));
}

namespace {
// Pixels of strong colour (not grey, not near white) in an area.
int colouredPixels(const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            // Near-black pixels can still have a high saturation, so the value is tested too; the
            // bool adds 0 or 1.
            n += c.hsvSaturation() > 120 && c.value() > 80;
        }
    }
    return n;
}
}  // namespace

// Emoji draw from the colour emoji font, whole: a face, a family of three joined by
// zero-width joiners and a flag each take the room of one emoji, not of their parts.
TEST(Render, EmojiDrawInColourAsWholeCharacters) {
    const Font font = Font::systemFont(40);
    auto width = [&](const std::string& text) {
        auto label = View::create<Label>(Rect(0, 0, 400, 60));
        label->setFont(font);
        label->setText(text);
        return label->sizeThatFits({0, 0}).width;
    };
    const double face = width("😀");
    EXPECT_GT(face, 30);
    for (const std::string text : {"👨‍👩‍👧", "🇨🇳"}) {
        // If face is 40 wide this accepts 28 to 52, while a family drawn as three separate faces
        // would be about 120.
        EXPECT_NEAR(width(text), face, face * 0.3) << text;
    }
    EXPECT_NEAR(width("😀👨‍👩‍👧🇨🇳"), 3 * face, face);

    for (const std::string text : {"😀", "🇨🇳"}) {
        auto window = View::create<Window>(Rect(0, 0, 100, 60));
        window->setBackgroundColor(Color::whiteColor());
        auto label = View::create<Label>(Rect(10, 5, 80, 50));
        label->setFont(font);
        label->setText(text);
        window->addSubview(label);
        const QImage image = Renderer::renderToImage(*window, {100, 60}, 2);
        EXPECT_GT(colouredPixels(image, image.rect()), 400) << text << " is drawn in colour";
    }
}
