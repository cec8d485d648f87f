/*
 * Lays a separately loaded, optionally rounded picture over a clear placeholder in the system
 * row's image slot, and empties that picture before each load that showPicture starts.
 */
#include "src/common/views/PictureCell.h"

#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

PictureCell::PictureCell(ui::TableViewCellStyle style, const std::string& identifier, ui::Rect pictureFrame,
                         double cornerRadius)
    : ui::TableViewCell(style, identifier),
      pictureFrame_(pictureFrame),
      cornerRadius_(cornerRadius),
      blank_(drewImage(ui::Color::clear(), {pictureFrame.width(), pictureFrame.height()})) {}

void PictureCell::didCreate() {
    ui::TableViewCell::didCreate();
    picture_ = createImageView(contentView(), "", pictureFrame_);
    if (cornerRadius_ > 0) {
        picture_->setCornerRadius(cornerRadius_);
        picture_->setClipsToBounds(true);
    }
    reservePictureRoom();
}

std::shared_ptr<PictureCell> PictureCell::reused(ui::TableView& table, const std::string& identifier) {
    // The cast also gives null when the dequeued row is of another class.
    return std::dynamic_pointer_cast<PictureCell>(table.dequeueReusableCell(identifier));
}

void PictureCell::showPicture(const core::Value& address) {
    // A reused row still holds its former picture, which would otherwise stay in sight until the
    // new one arrives.
    picture_->setImage(nullptr);
    UIImageViewRemote::setImageWithString(*picture_, address);
}

void PictureCell::reservePictureRoom() {
    imageView()->setImage(blank_);
}
