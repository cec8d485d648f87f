/*
 * Builds the views of one notice row once in didCreate and rewrites their contents in fill for
 * each row the cell shows. withPicture_ is fixed at construction and decides the layout, whether
 * avatar_ exists and whether the red dot can show at all. didCreate has to run before fill and the
 * accessors, which use the labels without checking them.
 */
#include "src/posts/notices/gonggaoListCell.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

using V = UIViewAdditions;

gonggaoListCell::gonggaoListCell(const std::string& identifier, bool withPicture)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, identifier), withPicture_(withPicture) {}

void gonggaoListCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double w = ui::Screen::bounds().width();
    ui::View* content = contentView();
    const ui::Rect picture(20, 12, 60, 60);
    if (withPicture_) {
        avatar_ = createImageView(content, "", picture);
        avatar_->setCornerRadius(30);
        avatar_->setClipsToBounds(true);
    }
    // The picture ends at 80, so text beside it starts at 100 and keeps 15 free on the right: 100
    // to 305 on a screen 320 wide, and 20 to 300 without a picture.
    const double left = withPicture_ ? 100 : 20;
    const double width = withPicture_ ? w - 115 : w - 40;
    title_ = createLabel(content, "", C("#343434"), ui::Font::boldSystemFont(17), ui::TextAlignment::Left,
                         ui::Rect(left, 12, width, 40));
    title_->setNumberOfLines(2);
    author_ = createLabel(content, "", C("#9e9e9e"), ui::Font::systemFont(13), ui::TextAlignment::Left,
                          ui::Rect(left, V::bottom(*title_), width, 15));
    // The replies keep the picture's column either way, right-aligned.
    replies_ = createLabel(content, "", C("#9e9e9e"), ui::Font::systemFont(13), ui::TextAlignment::Right,
                           ui::Rect(100, V::bottom(*author_), w - 115, 15));
    // On the picture's top right corner.
    redPoint_ =
        createImageView(content, "", ui::Rect(picture.x() + picture.width() - 10, picture.y() + 5, 10, 10));
    redPoint_->setTag(kRedPointTag);
    redPoint_->setBackgroundColor(ui::Color::red());
    redPoint_->setCornerRadius(5);
    redPoint_->setClipsToBounds(true);
}

void gonggaoListCell::fill(const core::Value& row, bool seen) {
    if (avatar_) UIImageViewRemote::setImageWithString(*avatar_, row["headphoto"]);
    title_->setText(row["title"].toString());
    author_->setText(row["username"].toString());
    replies_->setText(row["reply"].toString() + "回复  " + row["datetime"].toString());
    // Set both ways on each fill, since a reused cell still has the dot of its last row.
    redPoint_->setHidden(seen || !avatar_);
}
