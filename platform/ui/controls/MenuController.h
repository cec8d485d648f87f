#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view/View.h"

namespace ui {

struct MenuItem {
    std::string title;
    std::function<void()> action;
};

// The shared edit menu: a row of items shown just above a target rectangle (below it when
// there is no room above). Choosing an item hides the menu, then runs the item's action; a
// touch anywhere else hides it.
class MenuController {
  public:
    static MenuController& sharedMenuController();

    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    const std::vector<MenuItem>& menuItems() const { return items_; }
    // The rectangle in the view's coordinates; the menu shows in that view's window.
    void setTargetRect(Rect rect, View* inView);
    void setMenuVisible(bool visible, bool animated = false);
    bool isMenuVisible() const { return static_cast<bool>(overlay_); }
    // The row of items while shown.
    View* menuView() const;

    // What a tap on item `index` does.
    void pressItem(std::size_t index);

  private:
    void show();
    void hide();

    std::vector<MenuItem> items_;
    Rect target_;
    std::weak_ptr<View> targetView_;
    ViewPtr overlay_;
};

}  // namespace ui
