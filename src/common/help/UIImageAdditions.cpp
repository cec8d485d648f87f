/*
 * Measures, tints and stretches images, tolerating null. The tinting forms end in the overload
 * that takes a rectangle, which calls the image's own tinted(). The insets form works out that
 * rectangle first, and the form with neither passes zero insets, so it covers the whole image.
 * Lightening is a tint with white, darkening one with black.
 */
#include "src/common/help/UIImageAdditions.h"

using ui::Color;
using ui::EdgeInsets;
using ui::ImagePtr;
using ui::Rect;

double UIImageAdditions::width(const ImagePtr& image) {
    // A null image measures 0, so callers can do layout arithmetic before a picture exists.
    return image ? image->size().width : 0;
}
double UIImageAdditions::height(const ImagePtr& image) {
    return image ? image->size().height : 0;
}

ImagePtr UIImageAdditions::rt_tintedImageWithColor(const ImagePtr& image, Color color, Rect rect,
                                                   double level) {
    return image ? image->tinted(color, rect, level) : nullptr;
}

ImagePtr UIImageAdditions::rt_tintedImageWithColor(const ImagePtr& image, Color color, double level) {
    return rt_tintedImageWithColor(image, color, EdgeInsets{}, level);
}

ImagePtr UIImageAdditions::rt_tintedImageWithColor(const ImagePtr& image, Color color, EdgeInsets insets,
                                                   double level) {
    // Has to come before image->size() is read for the rectangle; the overload's own null check
    // would be too late.
    if (!image) return nullptr;
    // A 100 by 50 image with insets of 10 on each side is tinted from (10, 10) over 80 by 30.
    return rt_tintedImageWithColor(image, color, ui::insetRect(Rect({0, 0}, image->size()), insets), level);
}

ImagePtr UIImageAdditions::rt_lightenWithLevel(const ImagePtr& image, double level, EdgeInsets insets) {
    return rt_tintedImageWithColor(image, Color::whiteColor(), insets, level);
}

ImagePtr UIImageAdditions::rt_lightenRect(const ImagePtr& image, Rect rect, double level) {
    return rt_tintedImageWithColor(image, Color::whiteColor(), rect, level);
}

ImagePtr UIImageAdditions::rt_darkenWithLevel(const ImagePtr& image, double level, EdgeInsets insets) {
    return rt_tintedImageWithColor(image, Color::black(), insets, level);
}

ImagePtr UIImageAdditions::rt_darkenRect(const ImagePtr& image, Rect rect, double level) {
    return rt_tintedImageWithColor(image, Color::black(), rect, level);
}

ImagePtr UIImageAdditions::stretchableImageWithEdgeInset(const ImagePtr& image, EdgeInsets caps) {
    return image ? image->resizable(caps, ui::ImageResizingMode::Stretch) : nullptr;
}
