#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/base/Color.h"
#include "platform/ui/base/ContentMode.h"
#include "platform/ui/base/Geometry.h"
#include "platform/ui/base/ShownSize.h"

class QPainter;

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

enum class ImageResizingMode { Tile, Stretch };

// An immutable picture: pixels, the scale that turns them into points, an optional name (kept
// for the automation dump) and optional cap insets for drawing stretched. Shared by pointer;
// every operation answers a new image. Decoding makes pixels upright by their EXIF
// orientation unless asked not to.
class Image {
  public:
    explicit Image(QImage pixels, double scale = 1, std::string name = {});

    // From resources/images: "name" finds name@2x.png (scale 2), name.png, name@3x.png, then
    // .jpg and .gif; a name with an extension is tried as given first. Cached by name. A missing
    // image answers null and logs a line; an empty name answers null quietly.
    static ImagePtr named(const std::string& name);
    static void clearNamedCache();

    // PNG, JPEG, GIF (first frame) and whatever else Qt reads; null for anything else.
    static ImagePtr fromData(std::string_view bytes, double scale = 1, bool upright = true);
    static ImagePtr fromFile(const std::string& path, double scale = 1, bool upright = true);
    // Decoded (upright) straight to the pixels the place needs (ShownSize::pixelsFor), at the
    // place's scale; a JPEG is shrunk while it is decoded, so a big photo never exists at full
    // size in memory. The whole picture at scale 1 when the place needs all of it.
    static ImagePtr fromData(std::string_view bytes, const ShownSize& shown);
    static ImagePtr fromFile(const std::string& path, const ShownSize& shown);
    // A plain image filled with the colour, size in points at the given scale. Null for an
    // empty size.
    static ImagePtr solidColor(Color color, Size points, double scale = 1);

    const QImage& qimage() const { return pixels_; }
    const std::string& name() const { return name_; }
    double scale() const { return scale_; }
    Size size() const;  // points
    Size pixelSize() const { return {double(pixels_.width()), double(pixels_.height())}; }
    // The decoded picture's own size in pixels (upright), before any shrinking for its place.
    Size sourcePixelSize() const { return sourcePixels_.width > 0 ? sourcePixels_ : pixelSize(); }
    bool isNull() const { return pixels_.isNull(); }

    // The EXIF orientation found when decoded without making upright (1 = up, as in EXIF).
    int exifOrientation() const { return orientation_; }
    // The pixels turned upright for that orientation; this image itself when already up.
    ImagePtr upright() const;

    // Caps are kept at their size when drawn larger; the middle stretches (or tiles).
    ImagePtr resizable(EdgeInsets caps, ImageResizingMode mode = ImageResizingMode::Stretch) const;
    // The old form: right cap = width - left - 1, bottom cap = height - top - 1 (0 for a zero cap).
    ImagePtr stretchable(double leftCap, double topCap) const;
    bool isResizable() const { return resizable_; }
    EdgeInsets capInsets() const { return caps_; }
    ImageResizingMode resizingMode() const { return mode_; }

    // The same picture under another name (a downloaded one goes by its address).
    ImagePtr renamed(std::string name) const;

    // Redrawn into a bitmap of that point size at a scale.
    ImagePtr scaledTo(Size points, double scale = 1) const;
    // The rectangle (in points) filled with the colour at alpha `level`, only over the
    // image's opaque pixels (source-atop).
    ImagePtr tinted(Color color, Rect rect, double level = 1) const;
    ImagePtr tinted(Color color, double level = 1) const;

    std::string jpegData(double quality) const;  // quality 0..1
    std::string pngData() const;

    // Draws into a rectangle in points, honouring cap insets.
    void draw(QPainter& painter, Rect rect) const;
    // Where an image of that size goes in bounds for a content mode.
    static Rect rectForContentMode(ContentMode mode, Size image, Rect bounds);

  private:
    friend struct ImageDecoding;
    Image(const Image&) = default;

    QImage pixels_;
    double scale_ = 1;
    std::string name_;
    int orientation_ = 1;
    Size sourcePixels_;
    bool resizable_ = false;
    EdgeInsets caps_;
    ImageResizingMode mode_ = ImageResizingMode::Stretch;
};

}  // namespace ui
