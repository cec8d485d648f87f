/*
 * Draws map tiles of an invented town as PNG images without storing any map. A tile's zoom and
 * position become a frame in one shared layout, and blocks, then roads, are painted from that
 * frame. What stands on a block comes only from a hash of its layout position, so neighbouring
 * tiles and different zooms show the same town. Nothing is kept between calls.
 */
#include "tools/sample-server/MapTileArt.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>

namespace sample {

namespace {

// The town is laid out in pixels of zoom 17, where a block is about 150 m across.
constexpr int kLayoutZoom = 17;
constexpr double kBlock = 160;

std::uint64_t mix(std::uint64_t v) {
    v += 0x9e3779b97f4a7c15ULL;
    v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ULL;
    v = (v ^ (v >> 27)) * 0x94d049bb133111ebULL;
    return v ^ (v >> 31);
}

// Hashing j before combining it with i keeps the two from being interchangeable, so the town is
// not mirrored along its diagonal.
std::uint64_t blockHash(long long i, long long j) {
    return mix(std::uint64_t(i) * 0x100000001b3ULL ^ mix(std::uint64_t(j)));
}

struct Road {
    double spacing;  // in layout pixels
    double width;    // in layout pixels
    double minPixels;
    QColor fill;
};

// Finest first; a kind is drawn once its streets lie at least 10 pixels apart on the tile.
const Road kRoads[] = {
    {kBlock, 12, 1, QColor(0xff, 0xff, 0xff)},
    {kBlock * 4, 22, 2, QColor(0xf7, 0xd9, 0x8b)},
    {kBlock * 32, 30, 2, QColor(0xf2, 0xb8, 0x6b)},
    {kBlock * 256, 40, 2, QColor(0xe8, 0x92, 0x6f)},
};

// Left and top of the tile, and pixels per layout pixel.
struct Frame {
    double left, top, scale;
};

void drawBlocks(QPainter& p, const Frame& f) {
    const double size = kBlock * f.scale;
    // Blocks this small are left to the background: they are 10 pixels wide at zoom 13 and drawn,
    // but 5 at zoom 12 and skipped.
    if (size < 6) return;
    // Rounding down starts with the block that the tile's edge cuts through. The neighbouring tile
    // draws the same block from the same hash, so the halves meet.
    const long long i0 = (long long)std::floor(f.left / kBlock), j0 = (long long)std::floor(f.top / kBlock);
    const double span = 256 / f.scale;
    for (long long j = j0; j * kBlock < f.top + span; ++j) {
        for (long long i = i0; i * kBlock < f.left + span; ++i) {
            const std::uint64_t h = blockHash(i, j);
            const QRectF block((i * kBlock - f.left) * f.scale, (j * kBlock - f.top) * f.scale, size, size);
            // Out of 100 values, 12 give a park, 4 a pond and the other 84 built-up ground.
            const int kind = int(h % 100);
            if (kind < 12) {
                p.fillRect(block, QColor(0xcd, 0xeb, 0xb0));  // park
            } else if (kind < 16) {
                p.setBrush(QColor(0xaa, 0xd3, 0xdf));  // pond
                p.setPen(Qt::NoPen);
                p.drawEllipse(block.adjusted(size * 0.15, size * 0.2, -size * 0.15, -size * 0.2));
            } else {
                p.fillRect(block, QColor(0xe6, 0xe1, 0xd7));
                // Houses appear from zoom 15, where a block is 40 pixels wide; at zoom 14 it is
                // 20.
                if (size < 40) continue;
                // A few houses, placed by the block's hash.
                const int houses = 2 + int((h >> 8) % 3);
                for (int n = 0; n < houses; ++n) {
                    const std::uint64_t g = mix(h + n);
                    const double w = size * (0.18 + (g % 16) / 100.0),
                                 hgt = size * (0.15 + ((g >> 4) % 16) / 100.0);
                    // Position and size use different bits of the hash, and their ranges keep a
                    // house inside its block: at most 0.61 + 0.33 = 0.94 of the width and 0.61 +
                    // 0.30 = 0.91 of the height.
                    const double x = size * (0.12 + ((g >> 8) % 50) / 100.0),
                                 y = size * (0.12 + ((g >> 16) % 50) / 100.0);
                    p.fillRect(QRectF(block.x() + x, block.y() + y, w, hgt), QColor(0xd4, 0xc9, 0xbf));
                }
            }
        }
    }
}

void drawRoads(QPainter& p, const Frame& f) {
    const double span = 256 / f.scale;
    // Wider roads come later and cover the finer ones. Each spacing is a multiple of the one
    // before, so a wide road lies exactly over a narrow one.
    for (const Road& road : kRoads) {
        if (road.spacing * f.scale < 10) continue;
        // The minimum keeps thin roads visible: at zoom 13 a street of 12 layout pixels would be
        // 0.75 wide and is drawn at 1.
        const double width = std::max(road.minPixels, road.width * f.scale);
        // Starting at or left of the edge includes a road whose centre is outside but whose width
        // reaches in.
        for (long long k = (long long)std::floor(f.left / road.spacing); k * road.spacing < f.left + span;
             ++k) {
            const double x = (k * road.spacing - f.left) * f.scale;
            p.fillRect(QRectF(x - width / 2, 0, width, 256), road.fill);
        }
        for (long long k = (long long)std::floor(f.top / road.spacing); k * road.spacing < f.top + span;
             ++k) {
            const double y = (k * road.spacing - f.top) * f.scale;
            p.fillRect(QRectF(0, y - width / 2, 256, width), road.fill);
        }
    }
}

}  // namespace

std::optional<std::string> MapTileArt::png(int z, long x, long y) {
    if (z < 0 || z > kMaxZoom) return std::nullopt;
    const long count = 1L << z;
    // A zoom level has 2^z tiles each way, so at zoom 2 both x and y run from 0 to 3.
    if (x < 0 || y < 0 || x >= count || y >= count) return std::nullopt;
    const double scale = std::exp2(z - kLayoutZoom);
    // Tile positions are in pixels of their own zoom, and dividing by the scale turns them into
    // layout pixels. At zoom 15 the scale is 0.25, so tile x = 3 starts at 768 / 0.25 = 3072.
    const Frame frame{x * 256 / scale, y * 256 / scale, scale};
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(0xf2, 0xef, 0xe9));
    {
        // The inner scope ends the painter before the image is saved, so its drawing is finished
        // by then.
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        drawBlocks(painter, frame);
        drawRoads(painter, frame);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!tile.save(&buffer, "PNG")) return std::nullopt;
    return bytes.toStdString();
}

}  // namespace sample
