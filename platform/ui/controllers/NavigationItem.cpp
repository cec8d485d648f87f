/*
 * Holds one screen's title, title view, side items and back-button flag; every setter stores its
 * value first and then runs the change handler, even when the value is the same as before.
 */
#include "platform/ui/controllers/NavigationItem.h"

namespace ui {

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    notify();
}

void NavigationItem::setTitleView(ViewPtr view) {
    titleView_ = std::move(view);
    notify();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item) {
    left_ = std::move(item);
    notify();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item) {
    right_ = std::move(item);
    notify();
}

void NavigationItem::setHidesBackButton(bool hides) {
    hidesBackButton_ = hides;
    notify();
}

void NavigationItem::notify() {
    if (changed_) changed_();
}

}  // namespace ui
