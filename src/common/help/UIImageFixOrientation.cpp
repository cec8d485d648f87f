/*
 * Redraws an image upright when its orientation asks for it.
 */
#include "src/common/help/UIImageFixOrientation.h"

ui::ImagePtr UIImageFixOrientation::fixOrientation(const ui::ImagePtr& image) {
    // EXIF orientation 1 is upright, so the same pointer comes back.
    if (!image || image->exifOrientation() == 1) return image;
    return image->upright();
}
