/*
 * Stores what a tab shows and calls the change handler after every set, even when the value is the
 * same.
 */
#include "platform/ui/controllers/TabBarItem.h"

namespace ui {

void TabBarItem::setTitle(std::string title) {
    title_ = std::move(title);
    notify();
}

void TabBarItem::setImageName(std::string name) {
    imageName_ = std::move(name);
    notify();
}

void TabBarItem::setSelectedImageName(std::string name) {
    selectedImageName_ = std::move(name);
    notify();
}

void TabBarItem::setBadgeValue(std::string badge) {
    badge_ = std::move(badge);
    notify();
}

void TabBarItem::notify() {
    // Calling an empty std::function would throw.
    if (changed_) changed_();
}

}  // namespace ui
