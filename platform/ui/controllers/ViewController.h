#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view/KeyPress.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewOwner.h"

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
class ViewController : public ViewOwner, public SharedSelf<ViewController> {
  public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    template <typename T, typename... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto vc = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<ViewController&>(*vc).didCreate();  // through the base: subclasses keep it protected
        return vc;
    }

    virtual std::string className() const { return "ViewController"; }

    // The view, loaded on first access.
    ViewPtr view() override;
    bool isViewLoaded() const override { return static_cast<bool>(view_); }
    ViewController* asViewController() override { return this; }
    void setView(ViewPtr view);

    // Lifecycle, overridden by screens; the base versions do nothing.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    void viewWillLayoutSubviews() override {}
    void viewDidLayoutSubviews() override {}
    virtual void didReceiveMemoryWarning() {}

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

    // Modal presentation: the presented screen covers the window above this one. A screen
    // that already presents passes the new one to the top of its presented chain, so
    // presentations stack.
    void presentViewController(ViewControllerPtr vc, bool animated, std::function<void()> completion = {});
    // Dismisses what this screen presents, or else the presented screen that holds this one;
    // screens presented above it go too. The completion runs once everything is gone (also
    // when there was nothing to dismiss).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // What this screen or its container presents.
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const;
    // The screen in front: what is presented on top, else the shown child of each container
    // down from here (the selected tab, the top of a stack).
    ViewController* frontmostViewController();

    // Something typed, picked or recorded here that leaving the screen would lose: the bar's back
    // arrow, a back swipe, Esc and the mouse's back button ask before they leave it.
    virtual bool hasUnsentInput() const { return false; }
    // A key that nothing in the window took, offered to the screen in front and then to its
    // containers; true when taken.
    virtual bool keyPressed(const KeyPress& /*press*/) { return false; }

    Responder* nextResponder() const override;

    // For containers: set the parent (a back-pointer) and call the appearance callbacks.
    // beginAppearance and endAppearance are idempotent per state, and forward to the
    // children returned by appearanceChildren().
    void setParent(ViewController* parent) { parent_ = parent; }
    void beginAppearance(bool appearing, bool animated) override;
    void endAppearance() override;
    // As the root of a window: the screen in front, then its containers and the screens it was
    // presented from; then Esc, Alt+Left and the back key go back (goBack) and the arrows, Page
    // Up/Down, Space, Home and End scroll what shows (scrollByKey).
    bool windowKeyPressed(Window& window, const KeyPress& press) override;
    enum class Appearance { Gone, Appearing, Shown, Disappearing };
    Appearance appearance() const { return appearance_; }
    // Appearing or shown: a container that changes its children now owes them callbacks.
    bool isOnScreen() const {
        return appearance_ == Appearance::Appearing || appearance_ == Appearance::Shown;
    }

    // Duration of the animated transitions of containers and presentations, in seconds.
    static constexpr double kTransitionDuration = 0.3;
    // Runs `changes` animated over the transition duration (or at once), then `completion`.
    static void animateTransition(bool animated, std::function<void()> changes,
                                  std::function<void()> completion);

    // Containers place their children's views here; it runs with every layout pass of a view
    // made by loadContainerView().
    virtual void layoutContainer() {}

    // The frame of a full-screen view: the key window's bounds, or the default phone screen.
    static Rect screenBounds(const View* near = nullptr);

  protected:
    virtual void didCreate() {}
    // The children whose appearance follows this controller's (a container's visible child).
    virtual std::vector<ViewController*> appearanceChildren() const { return {}; }
    // For containers' loadView: a full-screen view whose layout runs layoutContainer().
    void loadContainerView();

  private:
    void dismissPresented(bool animated, std::function<void()> completion);
    ViewController* presentationHost();

    ViewPtr view_;
    std::string title_;
    std::unique_ptr<NavigationItem> navigationItem_;
    std::unique_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBar_ = false;
    ViewController* parent_ = nullptr;
    ViewControllerPtr presented_;
    ViewController* presenting_ = nullptr;
    Appearance appearance_ = Appearance::Gone;
    bool appearanceAnimated_ = false;
    bool loadingView_ = false;
    bool reappearOnDismiss_ = false;
    bool hiddenForPresented_ = false;
};

}  // namespace ui
