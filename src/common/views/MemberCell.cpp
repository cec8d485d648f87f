/*
 * Creates the picture and name views once in didCreate and refills them from a member's record in
 * fill, which may run many times on a reused row.
 */
#include "src/common/views/MemberCell.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

MemberCell::MemberCell(const std::string& identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, identifier) {}

void MemberCell::didCreate() {
    ui::TableViewCell::didCreate();
    avatar_ = createImageView(contentView(), "", ui::Rect(20, 10, 50, 50));
    // Half of the side of 50, which makes the square a circle; the clipping cuts the picture to
    // it.
    avatar_->setCornerRadius(25);
    avatar_->setClipsToBounds(true);
    // Starts 15 past the picture's right edge at 70 and ends 15 before the screen's: 85 to 305 at
    // width 320.
    name_ = createLabel(contentView(), "", C("#343434"), ui::Font::systemFont(18), ui::TextAlignment::Left,
                        ui::Rect(85, 30, ui::Screen::bounds().width() - 100, 18));
}

void MemberCell::fill(const core::Value& member) {
    // No placeholder: a member without a picture shows the empty circle.
    avatar_->setImage(nullptr);
    UIImageViewRemote::setImageWithString(*avatar_, member["headphoto"]);
    name_->setText(member["username"].toString());
}
