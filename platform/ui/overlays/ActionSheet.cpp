/*
 * Shows a column of buttons at the bottom of a window, with the cancel button in a box of its own.
 * The titles and two flags are the lasting state; build() makes the views from them afresh, and
 * layoutSubviews() places them upwards from the bottom edge. Button taps, keys and backdrop taps
 * all end in pressButton(), which makes the callbacks and then dismisses. The overlay, box and
 * button helpers are those of AlertView, so a change there shows here too.
 */
#include "platform/ui/overlays/ActionSheet.h"

#include <algorithm>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ButtonKeys.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

constexpr double kMargin = 8;
constexpr double kRowHeight = 44;

// Holds a strong reference to each sheet from showInView() to its dismissal, so a shown sheet
// lives on even if its caller keeps none.
std::vector<std::shared_ptr<ActionSheet>>& shown() {
    static std::vector<std::shared_ptr<ActionSheet>> list;
    return list;
}

}  // namespace

// The order of the pushes sets the indexes: with a destructive title, two others and a cancel
// title they are 0, 1 and 2, and 3. Only flags are kept for the special buttons, as the cancel
// index moves when buttons are added.
ActionSheet::ActionSheet(std::string title, std::string cancelButtonTitle, std::string destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)) {
    if (!destructiveButtonTitle.empty()) {
        titles_.push_back(std::move(destructiveButtonTitle));
        hasDestructive_ = true;
    }
    for (auto& t : otherButtonTitles) titles_.push_back(std::move(t));
    if (!cancelButtonTitle.empty()) {
        titles_.push_back(std::move(cancelButtonTitle));
        hasCancel_ = true;
    }
}

std::shared_ptr<ActionSheet> ActionSheet::make(std::string title, ActionSheetDelegate* delegate,
                                               std::string cancelButtonTitle,
                                               std::string destructiveButtonTitle,
                                               std::vector<std::string> otherButtonTitles) {
    auto sheet = View::create<ActionSheet>(std::move(title), std::move(cancelButtonTitle),
                                           std::move(destructiveButtonTitle), std::move(otherButtonTitles));
    sheet->setDelegate(delegate);
    return sheet;
}

long ActionSheet::addButtonWithTitle(const std::string& title) {
    // The index is worked out before the insertion, which invalidates the iterator. With a
    // destructive and a cancel button, the new one gets index 1 and cancel moves from 1 to 2.
    auto at = hasCancel_ ? titles_.end() - 1 : titles_.end();
    const long index = static_cast<long>(at - titles_.begin());
    titles_.insert(at, title);
    if (visible_) build();
    return index;
}

std::string ActionSheet::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return titles_[static_cast<std::size_t>(index)];
}

long ActionSheet::cancelButtonIndex() const {
    return hasCancel_ ? numberOfButtons() - 1 : -1;
}

long ActionSheet::firstOtherButtonIndex() const {
    const long first = hasDestructive_ ? 1 : 0;
    // The cancel button is taken off the count: with only a destructive and a cancel button, 1 < 2
    // - 1 fails and the answer is -1.
    return first < numberOfButtons() - (hasCancel_ ? 1 : 0) ? first : -1;
}

View* ActionSheet::buttonViewAtIndex(long index) const {
    if (!visible_ || index < 0 || index >= static_cast<long>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)].get();
}

// Returns a copy, so a caller can dismiss sheets while going through it.
std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() {
    return shown();
}

void ActionSheet::showInView(View* view) {
    if (visible_) return;
    visible_ = true;
    auto self = sharedSelf<ActionSheet>();
    shown().push_back(self);
    // Built before a window is looked for, so the buttons exist even when there is none to cover.
    build();
    AlertView::coverWindow(self, view && view->window() ? view->window() : Window::keyWindow());
}

void ActionSheet::build() {
    AlertView::clearOverlay(*this);
    buttons_.clear();
    group_ = AlertView::makeBox(4);
    addSubview(group_);
    cancelGroup_ = AlertView::makeBox(4);
    cancelGroup_->setHidden(!hasCancel_);
    addSubview(cancelGroup_);

    titleLabel_ = View::create<Label>();
    titleLabel_->setText(title_);
    titleLabel_->setFont(Font::systemFont(13));
    titleLabel_->setTextColor(Color::gray());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    group_->addSubview(titleLabel_);

    // The sheet owns its buttons and they own these actions; a strong reference here would form a
    // cycle and keep the sheet alive for good.
    auto weak = weakSelf<ActionSheet>();
    for (long i = 0; i < numberOfButtons(); ++i) {
        const bool destructive = i == destructiveButtonIndex();
        const bool cancel = i == cancelButtonIndex();
        auto button = AlertView::makeButton(
            titles_[static_cast<std::size_t>(i)], cancel,
            [weak, i] {
                if (auto self = weak.lock()) self->pressButton(i);
            },
            destructive ? Color::red() : Color::rgb255(0, 122, 255));
        (cancel ? cancelGroup_ : group_)->addSubview(button);
        buttons_.push_back(button);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void ActionSheet::layoutSubviews() {
    // A layout can come before build() has made any views.
    if (!group_) return;
    const Rect b = bounds();
    const double width = b.width() - 2 * kMargin;
    double y = 0;
    titleLabel_->setHidden(title_.empty());
    if (!title_.empty()) {
        const double h = titleLabel_->sizeThatFits({width - 2 * kMargin, 0}).height + 2 * kMargin;
        titleLabel_->setFrame(Rect(kMargin, 0, width - 2 * kMargin, h));
        y = h;
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (static_cast<long>(i) == cancelButtonIndex()) continue;
        buttons_[i]->setFrame(Rect(0, y, width, kRowHeight));
        y += kRowHeight;
    }
    // Works upwards from the bottom edge. In a sheet of 320 by 480 without a title, with two
    // buttons and cancel, the cancel box starts at 472 - 44 = 428, and the other box, 88 high,
    // ends at 420 and starts at 332.
    double bottom = b.height() - kMargin;
    if (hasCancel_) {
        // Cancel is the last title, so its view is the last one. Its frame is relative to its own
        // box, hence the origin at 0.
        buttons_.back()->setFrame(Rect(0, 0, width, kRowHeight));
        cancelGroup_->setFrame(Rect(kMargin, bottom - kRowHeight, width, kRowHeight));
        bottom -= kRowHeight + kMargin;
    }
    group_->setFrame(Rect(kMargin, bottom - y, width, y));
}

void ActionSheet::touchesEnded(Point p) {
    // The dimmed backdrop: as the cancel button would (nothing when there is none).
    if (group_->frame().contains(p) || (hasCancel_ && cancelGroup_->frame().contains(p))) return;
    if (hasCancel_) {
        pressButton(cancelButtonIndex());
    }
}

bool ActionSheet::keyPressed(const KeyPress& press) {
    if (!visible_) return false;
    if (const long index = ButtonKeys(titles_, cancelButtonIndex(), destructiveButtonIndex()).indexFor(press);
        index >= 0)
        pressButton(index);
    // Keys that match no button are taken as well, so they do not act on what lies under the
    // sheet.
    return true;
}

void ActionSheet::pressButton(long index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return;
    auto self = sharedSelf<ActionSheet>();  // alive through the callbacks
    if (auto delegate = delegate_.get()) delegate->clickedButtonAtIndex(*this, index);
    if (clickHandler_) {
        // Runs a copy, since the handler may replace the stored one while it is running.
        auto handler = clickHandler_;
        handler(index);
    }
    // Does nothing if a callback has already dismissed the sheet; the delegate then keeps the
    // index given in that earlier call.
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(long index, bool animated) {
    (void)animated;
    if (!visible_) return;
    // Cleared before anything else, so a dismissal from within the delegate call below returns at
    // once.
    visible_ = false;
    auto self = sharedSelf<ActionSheet>();
    auto& list = shown();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    removeFromSuperview();
    if (auto delegate = delegate_.get()) delegate->didDismissWithButtonIndex(*this, index);
}

}  // namespace ui
