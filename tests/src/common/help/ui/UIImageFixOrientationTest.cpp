/*
 * Checks that orientation fixing leaves upright images alone and turns sideways ones. The sideways
 * input is made in memory: a JPEG is encoded and an EXIF block is inserted by hand. It is then
 * loaded without automatic turning, so that the code under test has to do the work.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

#include "src/common/help/UIImageFixOrientation.h"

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
    // The block goes straight after the two-byte start-of-image marker. Its length field of 0x22,
    // or 34, leaves out the two marker bytes, hence 36 bytes in the array.
    jpeg.insert(2, reinterpret_cast<const char*>(exif), sizeof exif);
    return jpeg;
}

TEST(UIImageFixOrientation, UprightImageIsReturnedItself) {
    ui::ImagePtr image = ui::Image::solidColor(ui::Color::red(), {4, 4});
    // Pointer equality: no copy may be made when there is nothing to turn.
    EXPECT_EQ(UIImageFixOrientation::fixOrientation(image), image);
    EXPECT_EQ(UIImageFixOrientation::fixOrientation(nullptr), nullptr);
}

TEST(UIImageFixOrientation, SidewaysPhotoComesBackUpright) {
    ui::ImagePtr photo = ui::Image::fromData(sidewaysJpeg(), 1, /*upright=*/false);
    ASSERT_TRUE(photo);
    ASSERT_NE(photo->exifOrientation(), 1) << "the writer left out the orientation";
    ui::ImagePtr upright = UIImageFixOrientation::fixOrientation(photo);
    ASSERT_TRUE(upright);
    // The quarter turn exchanges width and height, and the tag is reset to 1 to match the turned
    // pixels.
    EXPECT_EQ(upright->pixelSize(), (ui::Size{20, 40}));
    EXPECT_EQ(upright->exifOrientation(), 1);
}

}  // namespace
