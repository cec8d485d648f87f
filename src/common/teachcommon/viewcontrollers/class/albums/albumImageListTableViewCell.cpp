/*
 * Lays out a photo row with fixed positions except for the description, whose height follows its
 * text. Filling the cell and measuring it share one path: the height is read from the
 * description's frame after setData has refitted it. A cell can therefore serve purely for
 * measuring, without loading a picture.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListTableViewCell.h"

#include <algorithm>

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UILabelStringFrame.h"
#include "src/common/help/ViewFactories.h"

namespace {

constexpr double kBadgeSize = 28;
constexpr double kThumbnail = 80;

}  // namespace

albumImageListTableViewCell::albumImageListTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {}

void albumImageListTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double w = ui::Screen::bounds().width();
    ui::View* content = contentView();
    setBackgroundColor(C("#eeeeee"));
    content->setBackgroundColor(C("#eeeeee"));
    imageView_ = createImageView(content, "", ui::Rect(10, 10, kThumbnail, kThumbnail));
    imageView_->setContentMode(ui::ContentMode::AspectFill);
    imageView_->setClipsToBounds(true);
    date_ = createLabel(content, "", C("#333333"), systemFont(15), ui::TextAlignment::Left,
                        ui::Rect(110, 10, w - 120, 20));
    description_ = createLabel(content, "", C("#333333"), systemFont(15), ui::TextAlignment::Left,
                               ui::Rect(110, 40, w - 120, 20));
    // Zero means no limit on lines, which lets the measured height grow with the text.
    description_->setNumberOfLines(0);
    viewLine_ = createColorView(this, C("#fdfdfd"), ui::Rect(0, 0, w, 1));
    // A child of the thumbnail, so it uses the thumbnail's bounds, and hiding it hides the badge
    // inside it too.
    viewCover_ = createColorView(imageView_.get(), ui::Color::black().withAlpha(0.5), imageView_->bounds());
    // Centred: (80 - 28) / 2 = 26 points from each edge.
    viewCoverImage_ = createImageView(
        viewCover_.get(), "ban_icon36",
        ui::Rect((kThumbnail - kBadgeSize) / 2, (kThumbnail - kBadgeSize) / 2, kBadgeSize, kBadgeSize));
    viewCover_->setHidden(true);
}

void albumImageListTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Only the line follows the row's height; the rest keeps its place.
    viewLine_->setFrame(ui::Rect(0, bounds().height() - 1, bounds().width(), 1));
}

void albumImageListTableViewCell::setData(const core::Value& photo, bool loadThumbnail) {
    if (loadThumbnail) UIImageViewRemote::setImageWithString(*imageView_, photo["imagepath"]);
    date_->setText(photo["datetime"].toString());
    description_->setText(photo["content"].toString());
    ui::Rect frame = description_->frame();
    // Position and width are kept and the height alone is replaced, so a reused cell also shrinks
    // back for a shorter text.
    description_->setFrame(
        ui::Rect(frame.x(), frame.y(), frame.width(), UILabelStringFrame::contentSize(*description_).height));
}

// Overwrites this cell's texts, so call it on a cell kept for measuring. The description starts at
// 40: a text 36 high ends at 76, giving 86 and so the minimum 100; one 90 high ends at 130 and
// gives 140.
double albumImageListTableViewCell::getHeightWithData(const core::Value& photo) {
    setData(photo, false);
    return std::max(kMinHeight, description_->frame().maxY() + 10);
}

void albumImageListTableViewCell::setEdit(bool editing) {
    viewCover_->setHidden(!editing);
}
