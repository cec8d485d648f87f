#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/controllers/ViewController.h"

namespace ui {

class TabBar;
class TabBarController;

// Asked about the user's taps on the bar only; selecting in code does not ask.
class TabBarControllerDelegate : public virtual DelegateLifetime {
  public:
    virtual bool shouldSelectViewController(TabBarController& /*tabs*/, ViewController* /*vc*/) {
        return true;
    }
    virtual void didSelectViewController(TabBarController& /*tabs*/, ViewController* /*vc*/) {}
};

// Screens side by side under a 49-point tab bar at the bottom; the selected screen's view fills
// the rest. The bar hides while the selected navigation stack's top screen hides the bottom bar.
// The two selection setters are virtual so that a subclass redraws its own item views; a tap
// goes through setSelectedViewController.
class TabBarController : public ViewController {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TabBarController();
    ~TabBarController() override;

    std::string className() const override { return "TabBarController"; }

    virtual void setViewControllers(std::vector<ViewControllerPtr> vcs, bool animated = false);
    const std::vector<ViewControllerPtr>& viewControllers() const { return children_; }
    // npos while there is nothing to select.
    std::size_t selectedIndex() const { return selected_; }
    ViewController* selectedViewController() const;
    // Out-of-range indexes and screens not on the bar are ignored.
    virtual void setSelectedIndex(std::size_t index);
    virtual void setSelectedViewController(ViewController* vc);

    TabBar& tabBar() { return *bar_; }
    const std::shared_ptr<TabBar>& sharedTabBar() const { return bar_; }
    bool isTabBarHidden() const;

    void setDelegate(TabBarControllerDelegate* delegate) { delegate_.reset(delegate); }
    TabBarControllerDelegate* delegate() const { return delegate_.get(); }

    // The user's tap on the tab at index: asks the delegate, then selects through
    // setSelectedViewController and tells the delegate.
    void userTappedTab(std::size_t index);

    // Shows or hides the bar for the selected screen and lays the content out again.
    void updateTabBarVisibility();

    void loadView() override;
    void layoutContainer() override;

  protected:
    std::vector<ViewController*> appearanceChildren() const override;
    // The selection itself: swaps the visible screen and marks the item.
    void select(std::size_t index);

  private:
    Rect contentFrame() const;
    void rebuildBarItems();

    std::vector<ViewControllerPtr> children_;
    std::shared_ptr<TabBar> bar_;
    std::size_t selected_ = npos;
    WeakDelegate<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
