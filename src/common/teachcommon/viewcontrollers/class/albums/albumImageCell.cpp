/*
 * Builds a grid cell from a picture and a half-transparent white layer; the grid sizes both
 * through setSide, since they start with empty frames.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageCell.h"

#include "platform/ui/lists/collection/CollectionViewCellRegistry.h"
#include "src/common/help/ViewFactories.h"

void albumImageCell::registerClass() {
    ui::CollectionViewCellRegistry::registerClass<albumImageCell>(kIdentifier);
}

void albumImageCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    photo_ = createImageView(contentView(), "", ui::Rect());
    photo_->setContentMode(ui::ContentMode::AspectFill);
    photo_->setClipsToBounds(true);
    // Added after the photo so that it lies above it.
    layer_ = createColorView(contentView(), ui::Color::white().withAlpha(0.5), ui::Rect());
}

void albumImageCell::setSide(ui::Size size) {
    photo_->setFrame(ui::Rect(0, 0, size.width, size.height));
    layer_->setFrame(photo_->frame());
}
