/*
 * Adds the bottom line and the long-press recogniser once, when the cell is created, and places
 * avatar, name and line anew at each layout pass. A press goes from the recogniser through
 * headerLongPress to the delegate, with the index path last set on the cell.
 */
#include "src/chat/contacts/BaseTableViewCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/LongPressGestureRecognizer.h"
#include "src/common/help/ViewFactories.h"

BaseTableViewCell::BaseTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void BaseTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    bottomLineView_ = createColorView(
        contentView(), ui::Color::rgb255(207, 210, 213, 0.7),
        ui::Rect(0, contentView()->bounds().height() - 1, contentView()->bounds().width(), 1));
    textLabel()->setBackgroundColor(ui::Color::clear());
    // The cell owns the recogniser, so a strong capture would keep the cell alive through itself.
    auto weak = weakSelf<BaseTableViewCell>();
    addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock()) self->headerLongPress(g);
    }));
}

void BaseTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    ui::ImageView* image = imageView();
    image->setFrame(ui::Rect(20, 8, 45, 45));
    // Half the height, 45 / 2 = 22.5, turns the square into a circle.
    image->setCornerRadius(image->frame().height() / 2);
    image->setClipsToBounds(true);
    const ui::Rect text = textLabel()->frame();
    // The name starts at 20 + 45 + 10 = 75; its other values come from the base class's layout,
    // which therefore runs first.
    textLabel()->setFrame(ui::Rect(image->frame().maxX() + 10, text.y(), text.width(), text.height()));
    const ui::Rect content = contentView()->bounds();
    bottomLineView_->setFrame(ui::Rect(0, content.height() - 1, content.width(), 1));
}

void BaseTableViewCell::headerLongPress(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Began) return;
    auto* delegate = delegate_.get();
    if (delegate && indexPath_) delegate->cellImageViewLongPressAtIndexPath(*indexPath_);
}
