/*
 * Keeps a stack of screens below a bar and moves between them. Pushes, pops and whole-stack
 * replacements change stack_ first and then go through transition, which settles an earlier slide,
 * refreshes the bar, swaps the top view in the tree and closes with one finish step. While a slide
 * runs, runningTransition_ holds that step and layoutContainer leaves the screens' frames alone.
 * Screens that left the stack keep this controller as parent until transition releases them.
 */
#include "platform/ui/controllers/NavigationController.h"

#include <algorithm>

#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarController.h"

namespace ui {

namespace {

// How far the covered screen moves left while another slides over it.
constexpr double kParallax = 0.3;

}  // namespace

NavigationController::NavigationController() : bar_(View::create<NavigationBar>()) {}

NavigationController::NavigationController(ViewControllerPtr root) : NavigationController() {
    // The root waits for didCreate: push is virtual, and called from this constructor it would not
    // reach a subclass's override.
    pendingRoot_ = std::move(root);
}

NavigationController::~NavigationController() {
    bar_->showItem(nullptr, std::nullopt, {});  // the bar may outlive the items it shows
    for (auto& vc : stack_) {
        if (vc->parentViewController() == this) vc->setParent(nullptr);
    }
}

void NavigationController::didCreate() {
    ViewController::didCreate();
    if (pendingRoot_) pushViewController(std::move(pendingRoot_), false);
}

std::vector<ViewController*> NavigationController::appearanceChildren() const {
    if (stack_.empty()) return {};
    return {stack_.back().get()};
}

ViewController* NavigationController::visibleViewController() const {
    ViewController* top = topViewController();
    if (top && top->presentedViewController()) return top->presentedViewController();
    return top;
}

bool NavigationController::contains(const ViewController* vc) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [vc](const ViewControllerPtr& p) { return p.get() == vc; });
}

bool NavigationController::isNavigationBarHidden() const {
    return bar_->isHidden();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    (void)animated;  // the bar comes and goes at once; the content follows
    bar_->setHidden(hidden);
    layoutContainer();
}

// One asking screen anywhere in the stack is enough: with B asking in A, B, C the tab bar stays
// hidden on C too. A lone root's own wish is ignored until something is pushed on it.
bool NavigationController::hidesBottomBar() const {
    if (stack_.size() < 2) return false;
    return std::any_of(stack_.begin(), stack_.end(),
                       [](const ViewControllerPtr& vc) { return vc->hidesBottomBarWhenPushed(); });
}

void NavigationController::loadView() {
    loadContainerView();
    ViewPtr view = this->view();
    view->addSubview(bar_);
    // A stack filled before the view was loaded had no view inserted by transition, so its top
    // goes in here, under the bar.
    if (auto* top = topViewController()) view->insertSubviewBelow(top->view(), bar_.get());
    layoutContainer();
}

// With bounds of 320 by 568 the content starts at y 64 and is 504 high, or takes all 568 while the
// bar is hidden. Before the view loads, the screen's bounds are used, so asking does not force a
// load.
Rect NavigationController::contentFrame() const {
    Rect bounds = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : screenBounds();
    if (bar_->isHidden()) return Rect(0, 0, bounds.width(), bounds.height());
    return Rect(0, NavigationBar::kHeight, bounds.width(),
                std::max(0.0, bounds.height() - NavigationBar::kHeight));
}

void NavigationController::layoutContainer() {
    if (!isViewLoaded()) return;
    bar_->setFrame(Rect(0, 0, view()->bounds().width(), NavigationBar::kHeight));
    // A slide in progress owns the frames until it ends.
    if (runningTransition_) return;
    if (auto* top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
}

void NavigationController::updateBar() {
    ViewController* top = topViewController();
    if (!top) {
        bar_->showItem(nullptr, std::nullopt, {});
        return;
    }
    std::optional<std::string> backTitle;
    if (stack_.size() > 1) {
        const std::string previous = stack_[stack_.size() - 2]->navigationItem().title();
        backTitle = previous.empty() ? std::string("返回") : previous;
    }
    // The bar keeps this callback and the controller owns the bar, so a strong pointer here would
    // keep both alive.
    auto weak = weakSelf<NavigationController>();
    bar_->showItem(&top->navigationItem(), backTitle, [weak] {
        if (auto self = weak.lock()) {
            self->popViewController(true);
        }
    });
}

void NavigationController::finishRunningTransition() {
    if (!runningTransition_) return;
    // Moved out and cleared before the call, because finish lays the container out only when no
    // transition is marked as running.
    auto finish = std::move(runningTransition_);
    runningTransition_ = nullptr;
    finish();
}

void NavigationController::pushViewController(ViewControllerPtr vc, bool animated) {
    // The parent check also refuses a screen already in this stack, and a popped one whose slide
    // has not finished.
    if (!vc || vc.get() == this || vc->parentViewController() || vc->presentingViewController()) return;
    ViewControllerPtr from = stack_.empty() ? nullptr : stack_.back();
    vc->setParent(this);
    stack_.push_back(vc);
    transition(from, vc, true, animated, {});
}

ViewControllerPtr NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2) return nullptr;
    ViewControllerPtr popped = stack_.back();
    stack_.pop_back();
    transition(popped, stack_.back(), false, animated, {popped});
    return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(const ViewController* vc,
                                                                         bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(),
                           [vc](const ViewControllerPtr& p) { return p.get() == vc; });
    // Popping to the screen already on top does nothing. In A, B, C, D a pop to B returns C and D,
    // and a slide moves only D out.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<ViewControllerPtr> popped(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    transition(popped.back(), stack_.back(), false, animated, popped);
    return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> vcs, bool animated) {
    std::vector<ViewControllerPtr> next;
    for (auto& vc : vcs) {
        if (!vc || vc.get() == this) continue;
        if (std::find(next.begin(), next.end(), vc) != next.end()) continue;
        if (vc->parentViewController() && vc->parentViewController() != this) continue;
        if (!vc->parentViewController() && vc->presentingViewController()) continue;
        next.push_back(vc);
    }
    std::vector<ViewControllerPtr> released;
    for (auto& vc : stack_) {
        if (std::find(next.begin(), next.end(), vc) == next.end()) released.push_back(vc);
    }
    ViewControllerPtr from = stack_.empty() ? nullptr : stack_.back();
    // Asked of the old stack, before the move below. A new top that was already there counts as a
    // pop: going from A, B, C to A, B slides back, while going to A, D pushes D.
    const bool wasInStack = !next.empty() && contains(next.back().get());
    for (auto& vc : next) vc->setParent(this);
    stack_ = std::move(next);
    ViewControllerPtr to = stack_.empty() ? nullptr : stack_.back();
    transition(from, to, !wasInStack, animated, std::move(released));
}

void NavigationController::transition(const ViewControllerPtr& from, const ViewControllerPtr& to, bool push,
                                      bool animated, std::vector<ViewControllerPtr> released) {
    finishRunningTransition();
    updateBar();
    // The tab bar hides or shows first: it changes the room this stack has.
    if (TabBarController* tabs = tabBarController()) tabs->updateTabBarVisibility();

    auto weak = weakSelf<NavigationController>();
    auto releaseAll = [weak, released] {
        auto self = weak.lock();
        for (auto& vc : released) {
            // A released screen may have been put back by setViewControllers before this runs;
            // then it keeps its parent. With the controller gone, the parent is cleared
            // regardless.
            if (!self || (vc->parentViewController() == self.get() && !self->contains(vc.get())))
                vc->setParent(nullptr);
        }
    };
    // Replacing only screens below the top, or working before the view is loaded, needs no change
    // to the view tree.
    if (from == to || !isViewLoaded()) {
        releaseAll();
        return;
    }

    View& container = *view();
    const Rect frame = contentFrame();
    ViewPtr toView = to ? to->view() : nullptr;
    ViewPtr fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    if (toView) {
        toView->setFrame(frame);
        // A pop uncovers the incoming view from beneath the outgoing one; otherwise it goes on
        // top, still under the bar.
        if (fromView && fromView->superview() == &container && !push) {
            container.insertSubviewBelow(toView, fromView.get());
        } else {
            container.insertSubviewBelow(toView, bar_.get());
        }
    }
    const bool onScreen = isOnScreen();
    if (onScreen) {
        if (from) from->beginAppearance(false, animated);
        if (to) to->beginAppearance(true, animated);
    }
    const bool slide = animated && onScreen && toView && fromView;
    const double w = frame.width();
    // At a width of 320 a pushed view starts at x 320 and a popped-to one at -96; slideFrames
    // sends the old view to -96 or 320 in turn.
    if (slide) toView->setFrame(push ? frame.offsetBy(w, 0) : frame.offsetBy(-w * kParallax, 0));

    // Shared by the copies of finish and the completion below, so the closing work happens once,
    // whether the slide ends or is cut short.
    auto done = std::make_shared<bool>(false);
    auto finish = [done, weak, from, to, fromView, frame, releaseAll] {
        if (*done) return;
        *done = true;
        auto self = weak.lock();
        // When a push of B over A is cut short by popping B, A is on top again and its view must
        // stay in the tree.
        if (fromView && (!self || self->topViewController() != from.get())) fromView->removeFromSuperview();
        if (fromView) fromView->setFrame(frame);
        // The screens may have shown or hidden the bar as they came and went: the top one
        // takes the room the bar leaves it now.
        if (self && !self->runningTransition_) self->layoutContainer();
        if (from && from != to) from->endAppearance();
        if (to && self && self->appearance() == Appearance::Shown) to->endAppearance();
        releaseAll();
    };
    if (slide) runningTransition_ = finish;
    std::function<void()> slideFrames;
    if (slide) {
        slideFrames = [toView, fromView, frame, push, w] {
            toView->setFrame(frame);
            fromView->setFrame(push ? frame.offsetBy(-w * kParallax, 0) : frame.offsetBy(w, 0));
        };
    }
    animateTransition(slide, std::move(slideFrames), [weak, finish, done] {
        // A slide cut short has already finished; returning here keeps its late completion from
        // clearing the mark of a newer slide. Otherwise the mark goes first, so that finish may
        // lay out the container.
        if (*done) return;
        if (auto self = weak.lock()) {
            self->runningTransition_ = nullptr;
        }
        finish();
    });
}

}  // namespace ui
