#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;
class NavigationItem;
class TabBarItem;
class ViewController;
using ViewControllerPtr = std::shared_ptr<ViewController>;

// A screen. Its view is made lazily by loadView() (a plain full-size view unless overridden),
// then viewDidLoad(); the container that shows it calls the appearance callbacks in the
// phone's order. Containers (navigation, tab bar) own their children; a child's parent
// pointers are back-pointers.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    template <typename T, typename... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto vc = std::make_shared<T>(std::forward<Args>(args)...);
        vc->didCreate();
        return vc;
    }

    virtual std::string className() const { return "ViewController"; }

    // The view, loaded on first access.
    ViewPtr view();
    bool isViewLoaded() const { return static_cast<bool>(view_); }
    void setView(ViewPtr view);

    // Lifecycle, overridden by screens; the base versions do nothing.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // Title and bar items shown by a navigation controller.
    std::string title() const { return title_; }
    virtual void setTitle(const std::string& title);
    NavigationItem& navigationItem();
    TabBarItem& tabBarItem();
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }

    // Containers.
    ViewController* parentViewController() const { return parent_; }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Modal presentation: the presented screen covers the window above this one.
    void presentViewController(ViewControllerPtr vc, bool animated, std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_; }

    Responder* nextResponder() const override;

    // For containers: set the parent (a back-pointer) and call the appearance callbacks.
    void setParent(ViewController* parent) { parent_ = parent; }
    void beginAppearance(bool appearing, bool animated);
    void endAppearance();

protected:
    virtual void didCreate() {}

private:
    ViewPtr view_;
    std::string title_;
    std::unique_ptr<NavigationItem> navigationItem_;
    std::unique_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBar_ = false;
    ViewController* parent_ = nullptr;
    ViewControllerPtr presented_;
    ViewController* presenting_ = nullptr;
    int appearanceState_ = 0;  // 0 gone, 1 appearing, 2 shown, 3 disappearing
};

}  // namespace ui
