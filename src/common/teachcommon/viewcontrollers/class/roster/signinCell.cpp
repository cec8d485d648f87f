/*
 * Creates the tile's views without frames in didCreate; fill then lays them out for the given tile
 * size and writes the record. One image view, mark_, serves as either the tick or the cover,
 * depending on "status".
 */
#include "src/common/teachcommon/viewcontrollers/class/roster/signinCell.h"

#include "platform/ui/lists/collection/CollectionViewCellRegistry.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

void signinCell::registerClass() {
    ui::CollectionViewCellRegistry::registerClass<signinCell>(kIdentifier);
}

void signinCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    setBackgroundColor(ui::Color::clear());
    avatar_ = createImageView(contentView(), "", ui::Rect());
    // A child of the avatar, so the frames set in fill count from the avatar's top left corner.
    mark_ = createImageView(avatar_.get(), "", ui::Rect());
    name_ =
        createLabel(contentView(), "", C("#555555"), systemFont(17), ui::TextAlignment::Center, ui::Rect());
}

// A 100 by 130 tile gets a 100 by 100 avatar, a 30-point name strip under it, and a tick at (70,
// 70) that ends 10 points from the avatar's edges.
void signinCell::fill(const core::Value& record, ui::Size size, const ui::ImagePtr& faded) {
    const double w = size.width;
    avatar_->setFrame(ui::Rect(0, 0, w, w));
    name_->setFrame(ui::Rect(0, w, w, size.height - w));
    UIImageViewRemote::setImageWithString(*avatar_, record["headphoto"]);
    name_->setText(record["username"].toString());
    if (record["status"].toString() == "1") {
        mark_->setFrame(ui::Rect(w - 30, w - 30, 20, 20));
        mark_->setImage(ui::Image::named("shop_check_gou"));
    } else {
        // Over the whole tile: an unsigned person looks faded.
        mark_->setFrame(ui::Rect(0, 0, size.width, size.height));
        mark_->setImage(faded);
    }
}
