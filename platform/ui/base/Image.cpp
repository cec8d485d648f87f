/*
 * Turns picture files, bytes or a plain colour into shared image objects, then derives, encodes
 * and draws them. The loaders open a device, readImage decodes it, shrinking on the way when a
 * place is given, and ImageDecoding settles pixel format, scale and orientation before the object
 * is shared. Lookup by name tries candidate files in order and keeps the first that decodes in one
 * cache for the process. Drawing and the derived images work in points, and the image's scale
 * converts these to pixels.
 */
#include "platform/ui/base/Image.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/AppHome.h"
#include "platform/core/Log.h"

namespace ui {

namespace {

// Built on first use, so a lookup made while other statics are being initialised still finds a
// working map.
std::map<std::string, ImagePtr>& namedCache() {
    static std::map<std::string, ImagePtr> cache;
    return cache;
}

struct Candidate {
    std::string file;
    double scale;
};

std::vector<Candidate> candidatesFor(const std::string& name) {
    std::vector<Candidate> list;
    std::string base = name, ext;
    auto dot = name.rfind('.');
    // A dot before a slash belongs to a folder: "v1.2/icon" has no extension. Whatever follows a
    // dot in the last part is taken as the extension, and then no other is tried.
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos) {
        base = name.substr(0, dot);
        ext = name.substr(dot);
        list.push_back({name, base.ends_with("@2x") ? 2.0 : base.ends_with("@3x") ? 3.0 : 1.0});
    }
    std::vector<std::string> exts =
        ext.empty() ? std::vector<std::string>{".png", ".jpg", ".gif"} : std::vector<std::string>{ext};
    // "name@2x" asks for the double-scale file by its own name, at its scale.
    const double ownScale = base.ends_with("@2x") ? 2.0 : base.ends_with("@3x") ? 3.0 : 0.0;
    // These must come before the general list, which would offer the same file at scale 1 and so
    // show it at twice its size.
    if (ext.empty() && ownScale > 0) {
        for (const auto& e : exts) list.push_back({base + e, ownScale});
    }
    for (const auto& e : exts) {
        list.push_back({base + "@2x" + e, 2});
        list.push_back({base + e, 1});
        list.push_back({base + "@3x" + e, 3});
    }
    return list;
}

// EXIF orientation number for Qt's transformation.
int exifNumber(QImageIOHandler::Transformations t) {
    switch (t) {
        case QImageIOHandler::TransformationMirror:
            return 2;
        case QImageIOHandler::TransformationRotate180:
            return 3;
        case QImageIOHandler::TransformationFlip:
            return 4;
        case QImageIOHandler::TransformationFlipAndRotate90:
            return 5;
        case QImageIOHandler::TransformationRotate90:
            return 6;
        case QImageIOHandler::TransformationMirrorAndRotate90:
            return 7;
        case QImageIOHandler::TransformationRotate270:
            return 8;
        // No transformation at all: the picture is stored upright.
        default:
            return 1;
    }
}

// What readImage hands on to ImageDecoding.
struct Decoded {
    QImage pixels;
    // Stays 1 when the reader has already turned the pixels; otherwise it says how they still have
    // to be turned.
    int orientation = 1;
    Size source;  // upright, before shrinking
};

// Reads a picture, upright or as stored; with a place, shrunk to it while decoding (the
// reader's scaled size is in the stored orientation, so a quarter turn swaps it).
Decoded readImage(QIODevice& device, bool upright, const ShownSize* shown) {
    QImageReader reader(&device);
    // Left to guess, the reader opens every image plugin (and the JPEG library) to ask whether
    // it reads "png" before using its own PNG reader: a PNG goes straight to that one.
    static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
    // Peeking leaves the bytes in the device, so the reader still starts at the beginning.
    if (device.peek(kPngSignature.size()) == kPngSignature) {
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
    reader.setAutoTransform(upright);
    Decoded out;
    // Asked before decoding, because a scaled size has an effect only if it is set before read().
    // A format that cannot tell its size in advance is decoded whole.
    const QSize stored = reader.size();
    // Qt's transformations are bit flags, and this bit is set in all four that swap width and
    // height, the 270 degree turn included.
    const bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (stored.isValid()) {
        const QSize shown0 = upright && quarterTurn ? stored.transposed() : stored;
        out.source = {double(shown0.width()), double(shown0.height())};
        if (shown && !shown->isFull()) {
            const Size want = shown->pixelsFor(out.source);
            if (want != out.source) {
                const QSize wanted(static_cast<int>(want.width), static_cast<int>(want.height));
                // For example, 4000 x 3000 stored with a quarter turn shows as 3000 x 4000; a
                // place wanting 300 x 400 asks the reader for 400 x 300, which it then turns.
                reader.setScaledSize(upright && quarterTurn ? wanted.transposed() : wanted);
            }
        }
    }
    out.pixels = reader.read();
    out.orientation = upright ? 1 : exifNumber(reader.transformation());
    // The size was not known in advance, so nothing was shrunk and the decoded pixels are the
    // source.
    if (!stored.isValid()) out.source = {double(out.pixels.width()), double(out.pixels.height())};
    return out;
}

QImage argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// A scale of zero or less becomes 1, as size() divides by it.
Image::Image(QImage pixels, double scale, std::string name)
    : pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1), name_(std::move(name)) {}

ImagePtr Image::named(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& cache = namedCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    for (const auto& c : candidatesFor(name)) {
        std::string path = core::Resources::path("images/" + c.file);
        if (path.empty()) continue;
        ImagePtr decoded = fromFile(path, c.scale);
        // A file that exists but does not decode is passed over, and the next candidate gets its
        // turn.
        if (!decoded) continue;
        // Built anew to carry the name. Orientation and source size keep their defaults, which are
        // right here: the pixels were decoded upright and whole, so sourcePixelSize() falls back
        // to the pixel size.
        auto image = std::make_shared<Image>(decoded->pixels_, c.scale, name);
        cache[name] = image;
        return image;
    }
    // Misses are not cached: the next call with this name walks the candidates and logs again.
    core::debugLog("could not load the image named \"" + name + "\"");
    return nullptr;
}

// Images already handed out live on through their shared pointers; the next lookup of a name
// decodes its file again.
void Image::clearNamedCache() {
    namedCache().clear();
}

namespace {

// Wraps the bytes without copying them, so they must outlive the array and whatever reads from it.
// The callers finish decoding before they return.
QByteArray borrowed(std::string_view bytes) {
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// A friend of Image, so that it can fill in the orientation and source size, which the constructor
// does not take, before the image is handed out as const.
struct ImageDecoding {
    static ImagePtr image(Decoded decoded, double scale, const ShownSize* shown);
};

ImagePtr ImageDecoding::image(Decoded decoded, double scale, const ShownSize* shown) {
    QImage& pixels = decoded.pixels;
    if (pixels.isNull()) return nullptr;
    // Both sizes are in the same orientation, upright or stored, so they can be compared side by
    // side.
    const bool shrunk = pixels.width() < decoded.source.width || pixels.height() < decoded.source.height;
    // A 4000 pixel wide photo decoded to 400 for a place of scale 2 is 200 points wide. A picture
    // that was not shrunk keeps the scale passed in.
    if (shown && shrunk) scale = shown->scale;
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32_Premultiplied) {
        pixels = pixels.convertToFormat(pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                 : QImage::Format_RGB32);
    }
    pixels.detach();  // a buffer's reader may not own the bytes
    auto image = std::make_shared<Image>(std::move(pixels), scale);
    image->orientation_ = decoded.orientation;
    image->sourcePixels_ = decoded.source;
    return image;
}

// With upright false the pixels stay as stored and the orientation is recorded, so upright() can
// turn them later.
ImagePtr Image::fromData(std::string_view bytes, double scale, bool upright) {
    if (bytes.empty()) return nullptr;
    QByteArray data = borrowed(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ImageDecoding::image(readImage(buffer, upright, nullptr), scale, nullptr);
}

ImagePtr Image::fromFile(const std::string& path, double scale, bool upright) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    return ImageDecoding::image(readImage(file, upright, nullptr), scale, nullptr);
}

ImagePtr Image::fromData(std::string_view bytes, const ShownSize& shown) {
    if (bytes.empty()) return nullptr;
    QByteArray data = borrowed(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ImageDecoding::image(readImage(buffer, true, &shown), 1, &shown);
}

ImagePtr Image::fromFile(const std::string& path, const ShownSize& shown) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    return ImageDecoding::image(readImage(file, true, &shown), 1, &shown);
}

// The decoded pixels as an image: shrunk ones carry the place's scale, so their size in points
// is the place's; pixels in a format the painter draws without converting.

ImagePtr Image::solidColor(Color color, Size points, double scale) {
    if (scale <= 0) scale = 1;
    // Rounded up, so that a thin line survives: 0.3 points at scale 2 is 0.6 and becomes one
    // pixel.
    int w = static_cast<int>(std::ceil(points.width * scale));
    int h = static_cast<int>(std::ceil(points.height * scale));
    if (w <= 0 || h <= 0) return nullptr;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(color.argb32()));
    return std::make_shared<Image>(std::move(image), scale);
}

Size Image::size() const {
    return {pixels_.width() / scale_, pixels_.height() / scale_};
}

ImagePtr Image::upright() const {
    // The object cannot answer a shared pointer to itself, so it answers a copy, which is cheap
    // because QImage shares its pixels. The copy constructor is private, hence new in place of
    // make_shared.
    if (orientation_ == 1) return std::shared_ptr<Image>(new Image(*this));
    // As Qt applies it: mirror and flip first, then a quarter turn clockwise.
    bool mirror = orientation_ == 2 || orientation_ == 3 || orientation_ == 7;
    bool flip = orientation_ == 3 || orientation_ == 4 || orientation_ == 5;
    // 5, 6 and 7 share the quarter turn; a flip comes before it for 5, nothing for 6 and a mirror
    // for 7. For 3, mirror and flip together make the half turn.
    bool quarter = orientation_ >= 5 && orientation_ <= 7;
    QImage out = pixels_;
    if (orientation_ == 8) {
        out = out.transformed(QTransform().rotate(270));
    } else {
        out = out.mirrored(mirror, flip);
        if (quarter) out = out.transformed(QTransform().rotate(90));
    }
    // Built by the constructor, so the orientation is 1 again and a second upright() turns
    // nothing. Caps and source size are not carried over.
    auto result = std::make_shared<Image>(std::move(out), scale_, name_);
    return result;
}

ImagePtr Image::resizable(EdgeInsets caps, ImageResizingMode mode) const {
    auto copy = std::shared_ptr<Image>(new Image(*this));
    copy->resizable_ = true;
    copy->caps_ = caps;
    copy->mode_ = mode;
    return copy;
}

ImagePtr Image::renamed(std::string name) const {
    auto copy = std::shared_ptr<Image>(new Image(*this));
    copy->name_ = std::move(name);
    return copy;
}

ImagePtr Image::stretchable(double leftCap, double topCap) const {
    Size s = size();
    // Leaves a middle of one point: 21 wide with a left cap of 10 gives a right cap of 10. A zero
    // left cap gives a zero right cap, so the whole width stretches, and a cap wider than the
    // picture cannot make the other one negative.
    double right = leftCap > 0 ? std::max(0.0, s.width - leftCap - 1) : 0;
    double bottom = topCap > 0 ? std::max(0.0, s.height - topCap - 1) : 0;
    return resizable(EdgeInsets{topCap, leftCap, bottom, right}, ImageResizingMode::Stretch);
}

// Fills the asked size exactly, without keeping the proportions. The name goes along, the caps do
// not.
ImagePtr Image::scaledTo(Size points, double scale) const {
    if (scale <= 0) scale = 1;
    int w = static_cast<int>(std::lround(points.width * scale));
    int h = static_cast<int>(std::lround(points.height * scale));
    if (w <= 0 || h <= 0 || pixels_.isNull()) return nullptr;
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined bytes, and the picture is composed over whatever is there.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, w, h), pixels_);
    // The painter has to let go of the bitmap before it is moved into the result.
    p.end();
    return std::make_shared<Image>(std::move(out), scale, name_);
}

ImagePtr Image::tinted(Color color, Rect rect, double level) const {
    if (pixels_.isNull()) return nullptr;
    // The painter works on a bitmap of its own; should the conversion still share pixels with this
    // image, QImage separates them on the first write.
    QImage out = argb(pixels_);
    QPainter p(&out);
    // Lets the rectangle be given in points: at scale 2, a width of 10 covers 20 pixels.
    p.scale(scale_, scale_);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(QRectF(rect.x(), rect.y(), rect.width(), rect.height()),
               QColor::fromRgba(color.withAlpha(std::clamp(level, 0.0, 1.0)).argb32()));
    p.end();
    // A full copy with only the pixels exchanged, so name, caps and orientation survive the tint.
    auto result = std::shared_ptr<Image>(new Image(*this));
    result->pixels_ = std::move(out);
    return result;
}

ImagePtr Image::tinted(Color color, double level) const {
    Size s = size();
    return tinted(color, Rect(0, 0, s.width, s.height), level);
}

namespace {
// Answers the encoded bytes, or an empty string when the writer fails. A quality of -1 leaves the
// choice to Qt.
std::string encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return bytes.toStdString();
}
}  // namespace

std::string Image::jpegData(double quality) const {
    if (pixels_.isNull()) return {};
    // JPEG has no alpha: flatten onto white as the phone does.
    QImage flat(pixels_.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, pixels_);
    p.end();
    // Qt counts quality from 0 to 100: 0.85 becomes 85, and 1.5 is held at 100.
    return encode(flat, "jpeg", static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
}

std::string Image::pngData() const {
    return pixels_.isNull() ? std::string() : encode(pixels_, "png", -1);
}

void Image::draw(QPainter& painter, Rect rect) const {
    if (pixels_.isNull() || rect.isEmpty()) return;
    // The caller gets its painter back unchanged, so each way out from here needs a restore().
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!resizable_) {
        painter.drawImage(QRectF(rect.x(), rect.y(), rect.width(), rect.height()), pixels_);
        painter.restore();
        return;
    }
    // Nine parts: caps keep their size (shrunk alike when the rectangle is smaller).
    Size s = size();
    double l = caps_.left, r = caps_.right, t = caps_.top, b = caps_.bottom;
    // Caps of 10 and 10 in a width of 10 give 0.5: each is drawn 5 wide, and the middle, left with
    // no width, is skipped below.
    double fx = (l + r) > rect.width() ? rect.width() / (l + r) : 1;
    double fy = (t + b) > rect.height() ? rect.height() / (t + b) : 1;
    // Four edges bound three columns or rows, the target's in points and the source's in pixels. A
    // picture 20 points wide at scale 2 with caps of 8 has source edges 0, 16, 24, 40; drawn 100
    // wide from 0, its target edges are 0, 8, 92, 100.
    double dx[4] = {rect.minX(), rect.minX() + l * fx, rect.maxX() - r * fx, rect.maxX()};
    double dy[4] = {rect.minY(), rect.minY() + t * fy, rect.maxY() - b * fy, rect.maxY()};
    double sx[4] = {0, l * scale_, (s.width - r) * scale_, s.width * scale_};
    double sy[4] = {0, t * scale_, (s.height - b) * scale_, s.height * scale_};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            QRectF target(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            QRectF source(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
            if (target.width() <= 0 || target.height() <= 0 || source.width() <= 0 || source.height() <= 0)
                continue;
            // Only the four corners are neither stretched nor tiled; the edges and the centre
            // follow the mode.
            bool middle = i == 1 || j == 1;
            if (middle && mode_ == ImageResizingMode::Tile) {
                QImage piece = pixels_.copy(source.toAlignedRect());
                painter.save();
                painter.setClipRect(target, Qt::IntersectClip);
                // Moved before scaling, so that the offset stays in points and the first tile
                // starts at the part's own corner.
                painter.translate(target.topLeft());
                // A brush repeats its picture one pixel per unit. Shrinking the units by the scale
                // gives the tiles their size in points, and the filled rectangle grows by the same
                // factor to cover the target: 50 points at scale 2 are 100 units.
                painter.scale(1 / scale_, 1 / scale_);
                painter.fillRect(QRectF(0, 0, target.width() * scale_, target.height() * scale_),
                                 QBrush(piece));
                painter.restore();
            } else {
                painter.drawImage(target, pixels_, source);
            }
        }
    }
    painter.restore();
}

// Only the two aspect modes scale the picture in proportion; the placing modes keep its size and
// may reach beyond the bounds, as AspectFill may.
Rect Image::rectForContentMode(ContentMode mode, Size image, Rect bounds) {
    double w = image.width, h = image.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
            return bounds;
        case ContentMode::AspectFit:
        case ContentMode::AspectFill: {
            // A picture without a size has no proportions, and the division below needs both sides
            // above zero.
            if (w <= 0 || h <= 0) return bounds;
            double fx = bounds.width() / w, fy = bounds.height() / h;
            // A 200 x 100 picture in a 100 x 100 box fits with factor 0.5, as 100 x 50 starting at
            // y = 25; it fills with factor 1, as 200 x 100 starting at x = -50.
            double f = mode == ContentMode::AspectFit ? std::min(fx, fy) : std::max(fx, fy);
            return Rect(bounds.midX() - w * f / 2, bounds.midY() - h * f / 2, w * f, h * f);
        }
        case ContentMode::Center:
            return Rect(bounds.midX() - w / 2, bounds.midY() - h / 2, w, h);
        case ContentMode::Top:
            return Rect(bounds.midX() - w / 2, bounds.minY(), w, h);
        case ContentMode::Bottom:
            return Rect(bounds.midX() - w / 2, bounds.maxY() - h, w, h);
        case ContentMode::Left:
            return Rect(bounds.minX(), bounds.midY() - h / 2, w, h);
        case ContentMode::Right:
            return Rect(bounds.maxX() - w, bounds.midY() - h / 2, w, h);
    }
    // Reached by a mode that has no case above, which is drawn like ScaleToFill.
    return bounds;
}

}  // namespace ui
