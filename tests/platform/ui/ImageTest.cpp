/*
 * Checks how images are found, decoded, reduced, tinted and placed, and how ImageView shows them
 * and plays frame animations. Apart from the named lookup, which needs a test_checker picture, the
 * tests make their pictures in memory. Two units are in play: pixelSize counts pixels, while size
 * counts points, which are pixels divided by the scale. The animation tests switch the shared
 * scheduler to the manual clock and put the real one back at their end.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"

using namespace ui;
using namespace std::chrono_literals;

TEST(Image, NamedFindsTheDoubleScaleFileAndMissingNamesLogAndAnswerNull) {
    // The cache outlives a test, so clearing it keeps the first lookup independent of what ran
    // before.
    Image::clearNamedCache();
    ImagePtr image = Image::named("test_checker");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{image->pixelSize().width / 2, image->pixelSize().height / 2}));
    EXPECT_EQ(image->name(), "test_checker");
    EXPECT_EQ(Image::named("test_checker"), image);  // cached
    ImagePtr byFileName = Image::named("test_checker@2x");
    ASSERT_TRUE(byFileName);
    EXPECT_EQ(byFileName->scale(), 2);
    EXPECT_EQ(byFileName->size(), image->size());

    std::vector<std::string> lines;
    // The sink refers to the local vector, so it has to be taken off again before the test
    // returns.
    core::setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(Image::named("no_such_picture"), nullptr);
    EXPECT_EQ(Image::named(""), nullptr);
    core::setLogSink({});
    // Both lookups answer null, but only the missing name is logged; the empty name is passed over
    // silently.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no_such_picture"), std::string::npos);
}

TEST(Image, DecodesPngJpegAndRejectsGarbage) {
    ImagePtr red = Image::solidColor(Color::red(), {8, 4}, 1);
    ImagePtr png = Image::fromData(red->pngData());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixelSize(), (Size{8, 4}));
    std::string jpeg = red->jpegData(0.8);
    ASSERT_GT(jpeg.size(), 2u);
    // A JPEG stream starts with the bytes FF D8.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    ImagePtr decoded = Image::fromData(jpeg);
    ASSERT_TRUE(decoded);
    // JPEG is lossy, so the red channel is checked against a threshold and not for exactly 255.
    EXPECT_GT(qRed(decoded->qimage().pixel(4, 2)), 200);
    EXPECT_EQ(Image::fromData("not an image at all"), nullptr);
    EXPECT_EQ(Image::fromData(""), nullptr);
    EXPECT_EQ(Image::fromData(png->pngData().substr(0, 20)), nullptr);  // cut short
    // The + 1 turns "less than" into "at most": in a picture this small, lower quality need not
    // save a byte.
    EXPECT_LT(red->jpegData(0.1).size(), red->jpegData(1.0).size() + 1);
}

TEST(Image, ExifOrientationIsAppliedSoAPortraitPhotoComesOutTall) {
    // A 40 x 20 JPEG tagged "rotate 90" (EXIF 6) shows 20 wide and 40 high.
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "jpeg"));
    // An APP1 segment with a little-endian TIFF block holding one entry: orientation = 6.
    const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,    0,    'I',  'I',
                                  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x12, 0x01, 0x03, 0x00,
                                  0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::string data = bytes.toStdString();
    // The segment goes in right after the two-byte start marker. Its length field 0x0022 is 34 and
    // counts itself but not the FF E1 before it, which makes the 36 bytes of the array. The size
    // is passed because the bytes contain zeros.
    data.insert(2, reinterpret_cast<const char*>(exif), sizeof exif);

    ImagePtr upright = Image::fromData(data);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelSize(), (Size{20, 40}));
    // With false the pixels stay as stored, 40 x 20, and the orientation is only remembered, for
    // upright() to apply on request.
    ImagePtr raw = Image::fromData(data, 1, false);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->pixelSize(), (Size{40, 20}));
    EXPECT_EQ(raw->exifOrientation(), 6);
    EXPECT_EQ(raw->upright()->pixelSize(), (Size{20, 40}));
}

namespace {

std::string jpegOf(int w, int h) {
    QImage pixels(w, h, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    return Image(pixels).jpegData(0.8);
}

// The same JPEG tagged with an EXIF orientation.
std::string withOrientation(std::string jpeg, unsigned char orientation) {
    const unsigned char exif[] = {0xFF, 0xE1,        0x00, 0x22, 'E',  'x',  'i',  'f',  0,
                                  0,    'I',         'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,
                                  0x01, 0x00,        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00,
                                  0x00, orientation, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The string came in by value, so the caller's untagged JPEG stays as it was; the orientation
    // is the low byte of the entry's little-endian value.
    jpeg.insert(2, reinterpret_cast<const char*>(exif), sizeof exif);
    return jpeg;
}

}  // namespace

// A picture decoded for its place comes out with the pixels the place needs at its scale and
// never more than the picture has; its points are the place's, so it is drawn unscaled.
TEST(Image, DecodesStraightToTheSizeItIsShownAt) {
    const std::string landscape = jpegOf(400, 300);
    const std::string portrait = withOrientation(landscape, 6);  // stored 400 x 300, shown 300 x 400
    // The bytes are held by reference, so the two JPEG strings must outlive the table.
    struct Case {
        const char* what;
        const std::string& bytes;
        ShownSize shown;
        Size pixels;
        double scale;
    };
    // A 60 x 60 place at scale 2 needs 120 x 120 pixels. Filling it from 400 x 300 takes the
    // larger ratio, 120 / 300 = 0.4, giving 160 x 120; fitting takes 120 / 400 = 0.3, giving 120 x
    // 90. A 400 x 400 place would need 800 pixels a side, more than there are, so the picture
    // stays whole at scale 1, as it does for Center, which does not resize.
    const Case cases[] = {
        {"cover", landscape, {{60, 60}, 2, ContentMode::AspectFill}, {160, 120}, 2},
        {"fit", landscape, {{60, 60}, 2, ContentMode::AspectFit}, {120, 90}, 2},
        {"fill exactly", landscape, {{50, 20}, 3, ContentMode::ScaleToFill}, {150, 60}, 3},
        {"turned a quarter", portrait, {{60, 60}, 2, ContentMode::AspectFill}, {120, 160}, 2},
        {"bigger place", landscape, {{400, 400}, 2, ContentMode::AspectFill}, {400, 300}, 1},
        {"shown at its own size", landscape, {{60, 60}, 2, ContentMode::Center}, {400, 300}, 1},
        {"whole picture", portrait, ShownSize::full(), {300, 400}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImagePtr image = Image::fromData(c.bytes, c.shown);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelSize(), c.pixels);
        EXPECT_EQ(image->scale(), c.scale);
        // The source size is the one before reduction but after turning, so the portrait reports
        // 300 x 400 although it is stored as 400 x 300.
        EXPECT_EQ(image->sourcePixelSize(), (c.bytes == portrait ? Size{300, 400} : Size{400, 300}));
        EXPECT_GT(qBlue(image->qimage().pixel(image->qimage().width() / 2, image->qimage().height() / 2)),
                  200);
    }
    EXPECT_EQ(Image::fromData("garbage", ShownSize{{10, 10}, 2, ContentMode::AspectFill}), nullptr);
}

TEST(Image, TintOnlyCoversOpaquePixels) {
    QImage half(2, 1, QImage::Format_ARGB32_Premultiplied);
    half.setPixel(0, 0, qRgba(0, 0, 0, 255));
    half.setPixel(1, 0, qRgba(0, 0, 0, 0));
    // The tint replaces the colour and keeps the alpha: opaque black turns red, and the clear
    // pixel stays clear.
    auto tinted = Image(half).tinted(Color::red());
    EXPECT_EQ(tinted->qimage().pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(tinted->qimage().pixel(1, 0)), 0);
}

TEST(Image, ContentModesPlaceTheImage) {
    Rect bounds(0, 0, 100, 50);
    // The ratios are 100 / 20 = 5 and 50 / 20 = 2.5. Fit takes the smaller, so 50 x 50 starts at x
    // = (100 - 50) / 2 = 25. Fill takes the larger, so 100 x 100 starts at y = (50 - 100) / 2 =
    // -25 and overhangs the bounds.
    EXPECT_EQ(Image::rectForContentMode(ContentMode::AspectFit, {20, 20}, bounds), Rect(25, 0, 50, 50));
    EXPECT_EQ(Image::rectForContentMode(ContentMode::AspectFill, {20, 20}, bounds), Rect(0, -25, 100, 100));
    EXPECT_EQ(Image::rectForContentMode(ContentMode::Center, {20, 20}, bounds), Rect(40, 15, 20, 20));
    EXPECT_EQ(Image::rectForContentMode(ContentMode::ScaleToFill, {20, 20}, bounds), bounds);
}

TEST(ImageView, FrameAnimationRunsOnTheSchedulerAndStopsAfterItsRepeats) {
    core::Scheduler::useManualClock();
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    auto a = Image::solidColor(Color::red(), {1, 1});
    auto b = Image::solidColor(Color::blue(), {1, 1});
    auto still = Image::solidColor(Color::green(), {1, 1});
    auto view = View::create<ImageView>(Rect(0, 0, 10, 10));
    window->addSubview(view);
    view->setImage(still);
    view->setAnimationImages({a, b});
    // The duration is for one round of all frames, so two frames get 500 ms each and the single
    // round ends at 1 s, when the still image returns.
    view->setAnimationDuration(1.0);
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    EXPECT_EQ(view->displayedImage(), a);
    core::Scheduler::advance(500ms);
    EXPECT_EQ(view->displayedImage(), b);
    core::Scheduler::advance(500ms);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), still);
    core::Scheduler::useRealClock();
}

// An animation out of sight wakes nothing: its frames stand still until the view shows again.
TEST(ImageView, FrameAnimationStandsStillOffScreen) {
    core::Scheduler::useManualClock();
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    auto screen = View::create(Rect(0, 0, 320, 480));
    window->addSubview(screen);
    auto a = Image::solidColor(Color::red(), {1, 1});
    auto b = Image::solidColor(Color::blue(), {1, 1});
    auto view = View::create<ImageView>(Rect(0, 0, 10, 10));
    screen->addSubview(view);
    view->setAnimationImages({a, b});
    view->setAnimationDuration(1.0);
    view->startAnimating();
    // Hides the parent and not the view itself, so the animation has to take notice of its
    // ancestors too.
    screen->setHidden(true);
    // Counted after hiding; the same number after two seconds shows that the paused animation has
    // not added a timer.
    const std::size_t pending = core::Scheduler::pendingTimers();
    core::Scheduler::advance(2000ms);
    EXPECT_TRUE(view->isAnimating()) << "still animating, only paused";
    EXPECT_EQ(view->displayedImage(), a);
    EXPECT_EQ(core::Scheduler::pendingTimers(), pending);
    screen->setHidden(false);
    // The hidden time does not count, so the first frame gives way only after half a second in
    // sight.
    core::Scheduler::advance(500ms);
    EXPECT_EQ(view->displayedImage(), b);
    // Leaving the window pauses the frames as hiding does; a running animation would have moved on
    // from b after the next 500 ms.
    view->removeFromSuperview();
    core::Scheduler::advance(500ms);
    EXPECT_EQ(view->displayedImage(), b);
    view->stopAnimating();
    core::Scheduler::useRealClock();
}

TEST(ImageView, ObserversHearOfEachNewImageUntilRemoved) {
    auto view = View::create<ImageView>();
    int calls = 0;
    const int id = view->addImageObserver([&] { ++calls; });
    auto red = Image::solidColor(Color::red(), {4, 4});
    view->setImage(red);
    view->setImage(red);  // the same picture is no change
    view->setImage(nullptr);
    // The first red and the change to null count; setting null is news to observers too.
    EXPECT_EQ(calls, 2);
    view->removeImageObserver(id);
    view->setImage(red);
    EXPECT_EQ(calls, 2);
}
