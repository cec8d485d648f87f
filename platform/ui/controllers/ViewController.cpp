/*
 * Runs a screen's life: loading its view on demand, moving it through the appearance states, and
 * presenting or dismissing other screens over it. Transitions come in pairs, with
 * beginAppearance() before the views move and endAppearance() in the completion of
 * animateTransition(), and containers pass both on to their visible children. A presenting screen
 * owns the presented one through presented_, while parent_ and presenting_ are plain back-pointers
 * that must be cleared when the link ends. Presentations hang on the outermost container or on the
 * top of its presented chain, so lookups from an inner screen climb through the parents.
 */
#include "platform/ui/controllers/ViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

// A container's view: lays the container's children out whenever it is laid out.
class ContainerView : public View {
  public:
    explicit ContainerView(Rect frame) : View(frame) {}
    std::string className() const override { return "ContainerView"; }
    void layoutSubviews() override {
        if (ViewController* vc = viewController()) vc->layoutContainer();
    }
};

}  // namespace

void ViewController::loadContainerView() {
    auto view = View::create<ContainerView>(screenBounds());
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setView(view);
}

// Takes the window of the given view first, then the key window, and the default screen size only
// when neither exists.
Rect ViewController::screenBounds(const View* near) {
    if (near && near->window()) return near->window()->bounds();
    if (Window* key = Window::keyWindow()) return key->bounds();
    return Screen::bounds();
}

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // The view is shared and may outlive this screen. Its owner is cleared only if it is still
    // this one, since another controller may have taken the view.
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    if (presented_) {
        if (presented_->isViewLoaded()) presented_->view_->removeFromSuperview();
        presented_->presenting_ = nullptr;
    }
}

ViewPtr ViewController::view() {
    // The flag stops recursion: a loadView() that calls view() gets what setView() has stored so
    // far, or null, instead of starting another load.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        // An override that set no view falls back to the plain one, so viewDidLoad() has a view to
        // work with.
        if (!view_) ViewController::loadView();
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(ViewPtr view) {
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_) view_->setViewController(this);
}

void ViewController::loadView() {
    auto view = View::create(screenBounds(nullptr));
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setView(view);
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem().setTitle(title);
    // The tab item is not created just for this; one made later copies title_ in tabBarItem().
    if (tabBarItem_) tabBarItem_->setTitle(title);
}

NavigationItem& ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_unique<NavigationItem>();
        navigationItem_->setTitle(title_);
    }
    return *navigationItem_;
}

TabBarItem& ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_unique<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return *tabBarItem_;
}

NavigationController* ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller gets the one around it, never
    // itself.
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* tabs = dynamic_cast<TabBarController*>(p)) return tabs;
    }
    return nullptr;
}

ViewController* ViewController::presentingViewController() const {
    for (const ViewController* c = this; c; c = c->parent_) {
        if (c->presenting_) return c->presenting_;
    }
    return nullptr;
}

ViewController* ViewController::frontmostViewController() {
    ViewController* vc = this;
    while (true) {
        // A presented screen wins over a visible child at each level, because it covers the whole
        // container.
        if (vc->presented_) {
            vc = vc->presented_.get();
            continue;
        }
        const std::vector<ViewController*> shown = vc->appearanceChildren();
        if (shown.empty() || !shown.front()) return vc;
        vc = shown.front();
    }
}

Responder* ViewController::nextResponder() const {
    if (view_ && view_->superview()) return view_->superview();
    if (parent_) return parent_;
    return presenting_;
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    if (appearing) {
        // A repeated call stops here and does not reach the children. A screen that is
        // disappearing does not count as on screen, so it can turn back to Appearing, and the next
        // endAppearance() then reports only viewDidAppear().
        if (isOnScreen()) return;
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (!isOnScreen()) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Asked after the callback: a container may choose its visible child in viewWillAppear.
    for (ViewController* child : appearanceChildren()) child->beginAppearance(appearing, animated);
}

void ViewController::endAppearance() {
    if (appearance_ == Appearance::Appearing) {
        // The state changes before the callback, so code run from viewDidAppear() already sees
        // Shown and a nested endAppearance() does nothing.
        appearance_ = Appearance::Shown;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Gone;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (ViewController* child : appearanceChildren()) child->endAppearance();
}

// Climbs to the outermost container, then to the end of its presented chain. For a screen in a tab
// whose tab controller already presents P, the host is P.
ViewController* ViewController::presentationHost() {
    ViewController* host = this;
    while (host->parent_) host = host->parent_;
    while (host->presented_) host = host->presented_.get();
    return host;
}

void ViewController::presentViewController(ViewControllerPtr vc, bool animated,
                                           std::function<void()> completion) {
    // A screen already shown somewhere (or this one) cannot be presented again.
    if (!vc || vc.get() == this || vc->presenting_ || vc->parent_ || vc->presented_) return;
    ViewController* host = presentationHost();
    // The outermost container of this screen has no parent or presenter, so the checks above let
    // it through; it must not present itself.
    if (vc.get() == host) return;
    host->presented_ = vc;
    vc->presenting_ = host;

    // Read directly, since view() would load a view the host never needed.
    ViewPtr hostView = host->view_;
    Window* window = hostView ? hostView->window() : nullptr;
    if (!window) window = Window::keyWindow();
    ViewPtr view = vc->view();
    Rect final = screenBounds(window);
    if (window) {
        view->setFrame(final);
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        window->addSubview(view);  // the window keeps its overlays (alerts, sheets) above
    }
    // Remembered so that dismissal brings the host back only if it was on screen now.
    host->reappearOnDismiss_ = host->isOnScreen();
    if (host->reappearOnDismiss_) host->beginAppearance(false, animated);
    vc->beginAppearance(true, animated);
    // Moved down only after viewWillAppear(), which therefore sees the final frame. In a 568-point
    // window the view starts at y 568 and slides to 0.
    if (animated && window) view->setFrame(final.offsetBy(0, final.height()));

    auto weakHost = host->weakSelf();
    animateTransition(
        animated && window, [view, final] { view->setFrame(final); },
        [vc, weakHost, hostView, completion = std::move(completion)] {
            auto current = weakHost.lock();
            // The host may be gone or may have dismissed this screen during the slide; hiding its
            // view then would leave it hidden with nothing on top.
            if (current && current->presented_ == vc) {
                current->endAppearance();
                // Covered: out of the way of drawing, hit testing and the automation driver.
                if (hostView && hostView->window() && !hostView->isHidden()) {
                    // The flag is set only when the view was visible, so dismissal does not reveal
                    // one that was hidden for another reason.
                    hostView->setHidden(true);
                    current->hiddenForPresented_ = true;
                }
            }
            vc->endAppearance();
            if (completion) completion();
        });
}

// Climbs the parents because presentationHost() attaches the presented screen to the outermost
// container, not to the child that asked.
ViewController* ViewController::presentedViewController() const {
    for (const ViewController* c = this; c; c = c->parent_) {
        if (c->presented_) return c->presented_.get();
    }
    return nullptr;
}

// If P presents Q, the first call on P dismisses Q and the next one dismisses P itself.
void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    // What this screen (or its container) presents goes first; else the presented screen
    // that holds this one.
    for (ViewController* c = this; c; c = c->parent_) {
        if (c->presented_) {
            c->dismissPresented(animated, std::move(completion));
            return;
        }
    }
    for (ViewController* c = this; c; c = c->parent_) {
        if (c->presenting_) {
            c->presenting_->dismissPresented(animated, std::move(completion));
            return;
        }
    }
    if (completion) completion();
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    // Needs presented_ to be set, which both callers check. The local pointer keeps the screen
    // alive once presented_ is reset.
    ViewControllerPtr vc = presented_;
    // Screens presented above the one dismissed go at once, topmost first.
    std::vector<ViewControllerPtr> above;
    // With A presented here, B on A and C on B, this collects B and C, and the loop below removes
    // C, then B.
    for (ViewControllerPtr p = vc->presented_; p; p = p->presented_) above.push_back(p);
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        ViewControllerPtr p = *it;
        p->beginAppearance(false, false);
        if (p->view_) p->view_->removeFromSuperview();
        p->presenting_->presented_.reset();
        p->presenting_ = nullptr;
        p->endAppearance();
    }

    // The links are cut before the slide starts, so either screen can take part in a new
    // presentation while it runs.
    presented_.reset();
    vc->presenting_ = nullptr;
    vc->beginAppearance(false, animated);
    // Unhidden before the slide, so the host can be seen as the dismissed view moves off it.
    if (hiddenForPresented_) {
        hiddenForPresented_ = false;
        if (view_) view_->setHidden(false);
    }
    if (reappearOnDismiss_) {
        reappearOnDismiss_ = false;
        beginAppearance(true, animated);
    }
    ViewPtr view = vc->view_;
    const bool slide = animated && view && view->window();
    Rect gone = view ? view->frame() : Rect();
    gone = gone.offsetBy(0, gone.height());
    auto weak = weakSelf();
    animateTransition(
        slide, [view, gone] { view->setFrame(gone); },
        [vc, view, weak, completion = std::move(completion)] {
            // A screen presented again meanwhile keeps its view.
            if (view && !vc->presenting_) view->removeFromSuperview();
            vc->endAppearance();
            // Does nothing if the host was not brought back, as endAppearance() ignores a settled
            // state.
            if (auto self = weak.lock()) self->endAppearance();
            if (completion) completion();
        });
}

}  // namespace ui

namespace ui {

void ViewController::animateTransition(bool animated, std::function<void()> changes,
                                       std::function<void()> completion) {
    // Without animation both functions run before this returns, so callers must have their state
    // ready by then.
    if (!animated) {
        if (changes) changes();
        if (completion) completion();
        return;
    }
    // The bool is ignored, so the completion runs whatever its value.
    animate(kTransitionDuration, std::move(changes), [completion = std::move(completion)](bool) {
        if (completion) completion();
    });
}

}  // namespace ui
