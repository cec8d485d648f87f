/*
 * Shows a row of equally wide buttons, one per item, and reports taps by index. setItems builds
 * the buttons and hooks each item's change handler to refreshItem, which copies the item's state
 * into the button at the same index; setSelectedIndex refreshes them all. A tap only calls onTap_
 * and leaves selected_ alone, so the receiver has to set the index. The item pointers are borrowed
 * and must stay valid until the next setItems has replaced them.
 */
#include "platform/ui/controllers/TabBar.h"

#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace ui {

namespace {

constexpr double kIconSize = 30;
// The tags find a button's default parts again; a part that was removed is not found, and
// refreshItem and layoutSubviews then skip it.
constexpr long kIconTag = -1001;
constexpr long kTitleTag = -1002;
constexpr long kBadgeTag = -1003;

class TabBarButton : public Control {
  public:
    std::string className() const override { return "TabBarButton"; }
    bool automationSelected() const override { return isSelected(); }
};

}  // namespace

TabBar::TabBar() {
    setBackgroundColor(Color::white(0.97));
}

void TabBar::didCreate() {
    View::didCreate();
    // Added before the buttons that setItems makes, so the image lies behind them.
    background_ = View::create<ImageView>();
    background_->setHidden(true);
    addSubview(background_);
}

void TabBar::setBackgroundImage(ImagePtr image) {
    backgroundImage_ = std::move(image);
    background_->setImage(backgroundImage_);
    background_->setHidden(!backgroundImage_);
}

void TabBar::setSelectedTintColor(Color color) {
    selectedTint_ = color;
    for (std::size_t i = 0; i < items_.size(); ++i) refreshItem(i);
}

void TabBar::setItems(std::vector<TabBarItem*> items) {
    // Old handlers go before new ones are set: an item in both lists would otherwise lose its
    // fresh handler, and a dropped one would refresh whichever button now has its old index.
    for (auto* item : items_) item->setChangeHandler({});
    for (auto& view : itemViews_) view->removeFromSuperview();
    items_ = std::move(items);
    itemViews_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = View::create<TabBarButton>();
        auto weak = weakSelf<TabBar>();
        // Weak, since the bar holds the button and a strong pointer in its action would hold the
        // bar in return.
        button->addTarget(ControlEventTouchUpInside, [weak, i] {
            auto self = weak.lock();
            if (self && self->onTap_) self->onTap_(i);
        });
        // Default content; a screen that draws its own removes these.
        auto icon = View::create<ImageView>();
        icon->setTag(kIconTag);
        icon->setContentMode(ContentMode::Center);
        button->addSubview(icon);
        auto title = View::create<Label>();
        title->setTag(kTitleTag);
        title->setFont(Font::systemFont(10));
        title->setTextAlignment(TextAlignment::Center);
        button->addSubview(title);
        auto badge = View::create<Label>();
        badge->setTag(kBadgeTag);
        badge->setFont(Font::systemFont(11));
        badge->setTextColor(Color::whiteColor());
        badge->setBackgroundColor(Color::red());
        badge->setTextAlignment(TextAlignment::Center);
        badge->setCornerRadius(9);
        badge->setClipsToBounds(true);
        button->addSubview(badge);
        addSubview(button);
        itemViews_.push_back(button);
        items_[i]->setView(button);
        items_[i]->setChangeHandler([weak, i] {
            if (auto self = weak.lock()) self->refreshItem(i);
        });
        // Needs the button already in itemViews_, at the same index as its item.
        refreshItem(i);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void TabBar::setSelectedIndex(std::size_t index) {
    // An index past the end becomes npos, which matches no button, so none shows as selected.
    selected_ = index < items_.size() ? index : npos;
    for (std::size_t i = 0; i < items_.size(); ++i) refreshItem(i);
}

View* TabBar::itemView(std::size_t index) const {
    return index < itemViews_.size() ? itemViews_[index].get() : nullptr;
}

void TabBar::refreshItem(std::size_t index) {
    if (index >= items_.size()) return;
    const TabBarItem& item = *items_[index];
    View& view = *itemViews_[index];
    const bool selected = index == selected_;
    static_cast<Control&>(view).setSelected(selected);
    if (auto* icon = dynamic_cast<ImageView*>(view.viewWithTag(kIconTag))) {
        // A selected item without a selected image keeps its normal one.
        const std::string& name =
            selected && !item.selectedImageName().empty() ? item.selectedImageName() : item.imageName();
        icon->setImage(name.empty() ? nullptr : Image::named(name));
    }
    if (auto* title = dynamic_cast<Label*>(view.viewWithTag(kTitleTag))) {
        title->setText(item.title());
        title->setTextColor(selected ? selectedTint_ : Color::gray());
    }
    if (auto* badge = dynamic_cast<Label*>(view.viewWithTag(kBadgeTag))) {
        badge->setText(item.badgeValue());
        badge->setHidden(item.badgeValue().empty());
    }
}

void TabBar::layoutSubviews() {
    const Rect b = bounds();
    background_->setFrame(Rect(0, 0, b.width(), b.height()));
    if (itemViews_.empty()) return;
    // For 320 points and four items w is 80: the icon starts at x 25 and the badge at 49. A badge
    // text 7 wide gives 17, raised to 18; one 20 wide gives 30.
    const double w = b.width() / static_cast<double>(itemViews_.size());
    for (std::size_t i = 0; i < itemViews_.size(); ++i) {
        View& view = *itemViews_[i];
        view.setFrame(Rect(w * static_cast<double>(i), 0, w, b.height()));
        if (View* icon = view.viewWithTag(kIconTag))
            icon->setFrame(Rect((w - kIconSize) / 2, 4, kIconSize, kIconSize));
        if (View* title = view.viewWithTag(kTitleTag)) title->setFrame(Rect(0, b.height() - 14, w, 12));
        if (View* badge = view.viewWithTag(kBadgeTag)) {
            const double bw = std::max(18.0, badge->sizeThatFits({0, 0}).width + 10);
            badge->setFrame(Rect(w / 2 + kIconSize / 2 - 6, 2, bw, 18));
        }
    }
}

}  // namespace ui
