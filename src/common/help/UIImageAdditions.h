#pragma once

#include "platform/ui/base/Image.h"

// Size shortcuts, tinting and stretching of images. Every operation answers a new image;
// a null image answers null.
class UIImageAdditions {
  public:
    static double width(const ui::ImagePtr& image);
    static double height(const ui::ImagePtr& image);
    // The rectangle (points) filled with the colour at alpha `level`, only over the image's
    // opaque pixels.
    static ui::ImagePtr rt_tintedImageWithColor(const ui::ImagePtr& image, ui::Color color, ui::Rect rect,
                                                double level = 1);
    static ui::ImagePtr rt_tintedImageWithColor(const ui::ImagePtr& image, ui::Color color, double level = 1);
    // Over the image's rectangle shrunk by the insets.
    static ui::ImagePtr rt_tintedImageWithColor(const ui::ImagePtr& image, ui::Color color,
                                                ui::EdgeInsets insets, double level = 1);
    static ui::ImagePtr rt_lightenWithLevel(const ui::ImagePtr& image, double level,
                                            ui::EdgeInsets insets = {});
    static ui::ImagePtr rt_lightenRect(const ui::ImagePtr& image, ui::Rect rect, double level);
    static ui::ImagePtr rt_darkenWithLevel(const ui::ImagePtr& image, double level,
                                           ui::EdgeInsets insets = {});
    static ui::ImagePtr rt_darkenRect(const ui::ImagePtr& image, ui::Rect rect, double level);
    static ui::ImagePtr stretchableImageWithEdgeInset(const ui::ImagePtr& image, ui::EdgeInsets caps);
};
