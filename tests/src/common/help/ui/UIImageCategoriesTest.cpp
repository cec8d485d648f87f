/*
 * Exercises the image, scroll view and avatar helpers on small inputs built in memory. Most image
 * checks compare pixel sizes, scale or single pixels of the result with the source. The
 * orientation check needs a photo tagged as sideways, so sidewaysJpeg writes a plain JPEG and
 * splices an EXIF block into it. The avatar check sends a tap through a window to reach the
 * installed callback.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

#include "platform/ui/view/Window.h"
#include "src/common/help/UIImageAdditions.h"
#include "src/common/help/UIImageFixOrientation.h"
#include "src/common/help/UIImageUtility.h"
#include "src/common/help/UIImageViewUserHeader.h"
#include "src/common/help/UIScrollViewAdditions.h"

namespace {

// A 40 x 20 JPEG with an EXIF orientation of 6, "turn right": a portrait camera photo.
std::string sidewaysJpeg() {
    QImage pixels(40, 20, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(pixels);
    // APP1 "Exif": a little-endian TIFF header and one IFD entry, Orientation (0x0112) SHORT 6.
    const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0,    0,    'I', 'I',
                                  0x2A, 0,    8,    0,    0,   0,   1,   0,   0x12, 0x01, 3,   0,
                                  1,    0,    0,    0,    6,   0,   0,   0,   0,    0,    0,   0};
    std::string jpeg = bytes.toStdString();
    // Offset 2 is just past the two-byte start-of-image marker, where an APP1 segment may begin.
    // The segment's length field, 0x22 or 34, counts itself and the payload but not the two marker
    // bytes, so the array holds 36 bytes; adding an entry means changing that length too.
    jpeg.insert(2, reinterpret_cast<const char*>(exif), sizeof exif);
    return jpeg;
}

TEST(UIImageFixOrientation, UprightImageIsReturnedItself) {
    ui::ImagePtr image = ui::Image::solidColor(ui::Color::red(), {4, 4});
    // Compares pointers, so an upright image must come back as the same object and not as an equal
    // copy.
    EXPECT_EQ(UIImageFixOrientation::fixOrientation(image), image);
    EXPECT_EQ(UIImageFixOrientation::fixOrientation(nullptr), nullptr);
}

TEST(UIImageFixOrientation, SidewaysPhotoComesBackUpright) {
    // Loading with upright set to false keeps the stored orientation; the check below stops the
    // test if the tag was lost, since the fix would then have nothing to turn.
    ui::ImagePtr photo = ui::Image::fromData(sidewaysJpeg(), 1, /*upright=*/false);
    ASSERT_TRUE(photo);
    ASSERT_NE(photo->exifOrientation(), 1) << "the writer left out the orientation";
    ui::ImagePtr upright = UIImageFixOrientation::fixOrientation(photo);
    ASSERT_TRUE(upright);
    // A quarter turn swaps the sides, 40 x 20 to 20 x 40, and the result carries orientation 1 so
    // that it is not turned again.
    EXPECT_EQ(upright->pixelSize(), (ui::Size{20, 40}));
    EXPECT_EQ(upright->exifOrientation(), 1);
}

TEST(UIImageUtility, DecodeRedrawsAtScaleOneAndRejectsNonImages) {
    // The source has scale 2, while the decoded copy keeps the size of 10 x 10 at scale 1.
    ui::ImagePtr image = ui::Image::solidColor(ui::Color::red(), {10, 10}, 2);
    ui::ImagePtr decoded = UIImageUtility::decode(image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->scale(), 1);
    EXPECT_EQ(decoded->size(), (ui::Size{10, 10}));
    EXPECT_EQ(UIImageUtility::decode(nullptr), nullptr);
    // An HTML error page stands for a download that is not an image: the result is null, while
    // real PNG bytes give an image.
    EXPECT_EQ(UIImageUtility::fastImageWithData("<html>not found</html>"), nullptr);
    EXPECT_TRUE(UIImageUtility::fastImageWithData(image->pngData()));
}

TEST(UIImageAdditions, TintLeavesTransparentPixelsAlone) {
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::transparent);
    // One opaque pixel in a clear image lets the test see both effects: at level 1 the white pixel
    // turns fully black, and the clear corner keeps alpha 0.
    pixels.setPixelColor(1, 1, Qt::white);
    auto image = std::make_shared<const ui::Image>(pixels);
    ui::ImagePtr dark = UIImageAdditions::rt_darkenWithLevel(image, 1);
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->qimage().pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(dark->qimage().pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(UIImageAdditions::width(image), 4);
    EXPECT_EQ(UIImageAdditions::rt_lightenWithLevel(nullptr, 1), nullptr);
    auto stretchable = UIImageAdditions::stretchableImageWithEdgeInset(image, {1, 1, 1, 1});
    EXPECT_TRUE(stretchable->isResizable());
}

TEST(UIScrollViewAdditions, SetsOneDimensionKeepingTheOther) {
    auto scroll = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, 100, 100));
    scroll->setContentSize({300, 400});
    // Starts from 300 x 400, so a width of 500 must leave the 400 untouched.
    UIScrollViewAdditions::setContentWidth(*scroll, 500);
    EXPECT_EQ(scroll->contentSize(), (ui::Size{500, 400}));
    UIScrollViewAdditions::setContentHeight(*scroll, 50);
    EXPECT_EQ(UIScrollViewAdditions::contentHeight(*scroll), 50);
}

TEST(UIImageViewUserHeader, RoundAndTappable) {
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
    auto avatar = ui::View::create<ui::ImageView>(ui::Rect(10, 10, 60, 60));
    window->addSubview(avatar);
    int touched = 0;
    UIImageViewUserHeader::setUserHeaderWithDelegate(*avatar, [&] { ++touched; });
    EXPECT_EQ(avatar->cornerRadius(), 60);
    EXPECT_TRUE(avatar->clipsToBounds());
    // The avatar covers 10 to 70 on both axes in the window, so a tap at 40, 40 hits its centre.
    window->sendTap({40, 40});
    EXPECT_EQ(touched, 1);
    auto plain = ui::View::create<ui::ImageView>(ui::Rect(0, 0, 30, 30));
    // With an empty callback no gesture recognizer may be attached.
    UIImageViewUserHeader::setUserHeaderWithDelegate(*plain, {});
    EXPECT_TRUE(plain->gestureRecognizers().empty());
}

}  // namespace
