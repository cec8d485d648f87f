#pragma once

#include <string>
#include <string_view>

#include "platform/ui/base/Image.h"

// Decoding shortcuts for image caches: the picture redrawn once at scale 1, so that drawing it
// later does no decoding.
class UIImageUtility {
  public:
    // Null for null.
    static ui::ImagePtr decode(const ui::ImagePtr& image);
    // Null for bytes that are not a picture.
    static ui::ImagePtr fastImageWithData(std::string_view bytes);
    static ui::ImagePtr fastImageWithContentsOfFile(const std::string& path);
};
