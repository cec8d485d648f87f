/*
 * Loads pictures from bytes or a file and passes them through decode for the redraw.
 */
#include "src/common/help/UIImageUtility.h"

ui::ImagePtr UIImageUtility::decode(const ui::ImagePtr& image) {
    // Failed loads end here too, so both loaders need no check of their own.
    if (!image || image->isNull()) return nullptr;
    return image->scaledTo(image->size(), 1);
}

ui::ImagePtr UIImageUtility::fastImageWithData(std::string_view bytes) {
    return decode(ui::Image::fromData(bytes));
}

ui::ImagePtr UIImageUtility::fastImageWithContentsOfFile(const std::string& path) {
    return decode(ui::Image::fromFile(path));
}
