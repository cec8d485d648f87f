#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/controllers/ViewController.h"

namespace ui {

class NavigationBar;

// A stack of screens under a navigation bar (64 points: status bar and bar). The top screen's
// view fills the rest (all of it while the bar is hidden); screens below the top are out of
// the view tree. Push and pop slide, animated through the scheduler.
class NavigationController : public ViewController {
  public:
    NavigationController();
    explicit NavigationController(ViewControllerPtr root);
    ~NavigationController() override;

    std::string className() const override { return "NavigationController"; }

    // Pushing a screen that already sits in a container or is presented is refused.
    virtual void pushViewController(ViewControllerPtr vc, bool animated);
    // Nothing (null) when only the root is left.
    virtual ViewControllerPtr popViewController(bool animated);
    // The screens popped, bottom first; nothing when vc is not in the stack.
    virtual std::vector<ViewControllerPtr> popToViewController(const ViewController* vc, bool animated);
    virtual std::vector<ViewControllerPtr> popToRootViewController(bool animated);
    // Replaces the stack (nulls, repeats and screens of other containers are left out).
    virtual void setViewControllers(std::vector<ViewControllerPtr> vcs, bool animated = false);
    const std::vector<ViewControllerPtr>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    // The top screen, or what it presents.
    ViewController* visibleViewController() const;

    NavigationBar& navigationBar() { return *bar_; }
    const std::shared_ptr<NavigationBar>& sharedNavigationBar() const { return bar_; }
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Whether the enclosing tab bar should hide: some screen in a stack deeper than the root
    // asks for it.
    bool hidesBottomBar() const;

    void loadView() override;
    // Places the bar and the top screen's view.
    void layoutContainer() override;

  protected:
    void didCreate() override;
    std::vector<ViewController*> appearanceChildren() const override;

  private:
    void transition(const ViewControllerPtr& from, const ViewControllerPtr& to, bool push, bool animated,
                    std::vector<ViewControllerPtr> released);
    Rect contentFrame() const;
    void updateBar();
    void finishRunningTransition();
    bool contains(const ViewController* vc) const;

    std::vector<ViewControllerPtr> stack_;
    std::shared_ptr<NavigationBar> bar_;
    ViewControllerPtr pendingRoot_;
    std::function<void()> runningTransition_;
};

}  // namespace ui
