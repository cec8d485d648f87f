/*
 * Builds one cell of the album grid and fills it from an album's dictionary. Subviews are created
 * without a size in didCreate, and layoutSubviews derives their frames from the cell's bounds, so
 * the owner sizes the cell before calling setData. The dark layer is a child of the cover image,
 * which lets setEdit fade layer and badge together through a single alpha.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/albumListCell.h"

#include "platform/ui/lists/collection/CollectionViewCellRegistry.h"
#include "platform/ui/view/Animation.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

namespace {

constexpr double kBadgeSize = 28;

}  // namespace

albumListCell::albumListCell() = default;

void albumListCell::registerClass() {
    ui::CollectionViewCellRegistry::registerClass<albumListCell>(kIdentifier);
}

void albumListCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    setBackgroundColor(ui::Color::clear());
    ui::View* content = contentView();
    viewImage_ = createImageView(content, "", ui::Rect());
    viewImage_->setContentMode(ui::ContentMode::AspectFill);
    viewImage_->setClipsToBounds(true);
    labelTitle_ =
        createLabel(content, "", C("#282828"), systemFont(16), ui::TextAlignment::Center, ui::Rect());
    // A name too long for the cell gives up its middle, so the photo count at its end shows.
    labelTitle_->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
    labelBottom_ =
        createLabel(content, "", C("#878787"), systemFont(14), ui::TextAlignment::Center, ui::Rect());
    // Stays in the view tree at alpha 0 rather than being added on demand, so switching manage
    // mode needs no layout.
    viewImageCover_ = createColorView(viewImage_.get(), ui::Color::black().withAlpha(0.5), ui::Rect());
    viewImageCover_->setAlpha(0);
    badge_ = createImageView(viewImageCover_.get(), "ban_icon36", ui::Rect(0, 0, kBadgeSize, kBadgeSize));
}

void albumListCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The cover is a square of the cell's width. With the height of width + 50 that the album list
    // gives, the title takes the next 30 points and the date the last 20, without a gap.
    viewImage_->setFrame(ui::Rect(0, 0, w, w));
    labelTitle_->setFrame(ui::Rect(0, w, w, 30));
    labelBottom_->setFrame(ui::Rect(0, h - 20, w, 20));
    viewImageCover_->setFrame(viewImage_->bounds());
    badge_->setFrame(ui::Rect((w - kBadgeSize) / 2, (w - kBadgeSize) / 2, kBadgeSize, kBadgeSize));
}

void albumListCell::setData(const core::Value& album) {
    labelTitle_->setText(album["title"].description() + "(" + album["count"].description() + ")");
    labelBottom_->setText(album["datetime"].description());
    // The cover still has an empty frame until layoutSubviews has run, so this must come before
    // the image request.
    layoutIfNeeded();
    UIImageViewRemote::setImageWithString(*viewImage_, album["imagepath"]);
}

void albumListCell::setEdit(bool editing) {
    // Held weakly, so a running animation doesn't keep the layer of a discarded cell alive.
    std::weak_ptr<ui::View> layer = viewImageCover_;
    ui::animate(kBadgeSeconds, [layer, editing] {
        if (auto view = layer.lock()) view->setAlpha(editing ? 1 : 0);
    });
}
