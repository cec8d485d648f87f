/*
 * Turns a place on screen into a pixel size to decode to and a key for it. Both functions replace
 * a non-positive scale by 1 and round the place up alike, so their rounding must change together.
 */
#include "platform/ui/base/ShownSize.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

bool scalesToFit(ContentMode mode) {
    return mode == ContentMode::ScaleToFill || mode == ContentMode::AspectFit ||
           mode == ContentMode::AspectFill;
}

}  // namespace

Size ShownSize::pixelsFor(Size source) const {
    if (isFull() || !scalesToFit(mode) || source.width <= 0 || source.height <= 0) return source;
    const double s = scale > 0 ? scale : 1;
    // The 1e-6 keeps floating-point noise from adding a pixel: 100.0000001 stays 100, 100.5
    // becomes 101.
    const double w = std::ceil(points.width * s - 1e-6);
    const double h = std::ceil(points.height * s - 1e-6);
    if (mode == ContentMode::ScaleToFill) return {std::min(w, source.width), std::min(h, source.height)};
    const double fx = w / source.width, fy = h / source.height;
    // For 800 x 600 in 200 x 200 pixels the factors are 0.25 and 0.333: AspectFit gives 200 x 150,
    // AspectFill 267 x 200.
    const double f = mode == ContentMode::AspectFit ? std::min(fx, fy) : std::max(fx, fy);
    if (f >= 1) return source;
    // Round up so a cover still covers; at least one pixel either way.
    return {std::clamp(std::ceil(source.width * f - 1e-6), 1.0, source.width),
            std::clamp(std::ceil(source.height * f - 1e-6), 1.0, source.height)};
}

std::string ShownSize::key() const {
    if (isFull() || !scalesToFit(mode)) return "full";
    const double s = scale > 0 ? scale : 1;
    return std::to_string(static_cast<long long>(std::ceil(points.width * s - 1e-6))) + "x" +
           std::to_string(static_cast<long long>(std::ceil(points.height * s - 1e-6))) + "m" +
           std::to_string(static_cast<int>(mode));
}

}  // namespace ui
