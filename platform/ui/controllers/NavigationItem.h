#pragma once

#include <functional>
#include <string>

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/view/View.h"

namespace ui {

// What a navigation bar shows for one screen: the title (or a title view), the left and right
// items, and whether the default back button is wanted. The bar showing the item is told of
// every change.
class NavigationItem {
  public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const ViewPtr& titleView() const { return titleView_; }
    void setTitleView(ViewPtr view);
    const BarButtonItemPtr& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(BarButtonItemPtr item);
    const BarButtonItemPtr& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(BarButtonItemPtr item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);

    // Set by the bar that shows this item (empty otherwise).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    void notify();

    std::string title_;
    ViewPtr titleView_;
    BarButtonItemPtr left_;
    BarButtonItemPtr right_;
    bool hidesBackButton_ = false;
    std::function<void()> changed_;
};

}  // namespace ui
