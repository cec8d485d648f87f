/*
 * Builds bar items of three kinds and runs their actions. Each factory fills only the fields of
 * its kind and leaves the rest at their defaults, so an item made without an action stays inert
 * when triggered.
 */
#include "platform/ui/controllers/BarButtonItem.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::string imageName, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->imageName_ = std::move(imageName);
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(ViewPtr view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

// The enabled flag is read at the moment of the tap, so an item disabled after its button was made
// does nothing.
void BarButtonItem::trigger() const {
    // Copy first: the action may replace this item's action (or drop the item).
    if (enabled_ && action_) {
        Action action = action_;
        action();
    }
}

}  // namespace ui
