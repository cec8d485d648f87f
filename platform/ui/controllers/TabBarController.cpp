/*
 * Keeps an ordered list of child screens and shows the selected one's view above a bar at the
 * bottom. A tap, the index setter and the screen setter all end in select(), which marks the bar,
 * swaps the views and sends the appearance calls. Selection also works before the view is loaded:
 * only the index and the bar change then, and loadView() inserts whichever screen is selected by
 * that time. The bar holds plain pointers to items the screens own, so it is emptied before
 * screens are let go.
 */
#include "platform/ui/controllers/TabBarController.h"

#include <algorithm>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarItem.h"

namespace ui {

TabBarController::TabBarController() : bar_(View::create<TabBar>()) {}

TabBarController::~TabBarController() {
    bar_->setItems({});  // the bar may outlive the screens' items
    for (auto& vc : children_) {
        // Others may still hold the screen, and its parent is a plain pointer that would dangle
        // once this controller is gone.
        if (vc->parentViewController() == this) vc->setParent(nullptr);
    }
}

ViewController* TabBarController::selectedViewController() const {
    return selected_ < children_.size() ? children_[selected_].get() : nullptr;
}

std::vector<ViewController*> TabBarController::appearanceChildren() const {
    if (ViewController* vc = selectedViewController()) return {vc};
    return {};
}

void TabBarController::setViewControllers(std::vector<ViewControllerPtr> vcs, bool animated) {
    (void)animated;
    std::vector<ViewControllerPtr> next;
    for (auto& vc : vcs) {
        // Null, this controller itself and repeats are dropped, so {A, null, A, B} becomes {A, B};
        // the first occurrence keeps its place.
        if (!vc || vc.get() == this || std::find(next.begin(), next.end(), vc) != next.end()) continue;
        if (vc->parentViewController() && vc->parentViewController() != this) continue;
        next.push_back(vc);
    }
    // A shared pointer, so a dropped screen survives the replacement of children_ until its view
    // has been taken down below.
    ViewControllerPtr old = selected_ < children_.size() ? children_[selected_] : nullptr;
    for (auto& vc : children_) {
        if (std::find(next.begin(), next.end(), vc) == next.end() && vc->parentViewController() == this) {
            vc->setParent(nullptr);
        }
    }
    for (auto& vc : next) vc->setParent(this);
    bar_->setItems({});  // screens dropped now take their items with them
    children_ = std::move(next);
    rebuildBarItems();

    // The selected screen stays selected when it stays; else the first one takes its place.
    auto it = std::find(children_.begin(), children_.end(), old);
    // Only the index moves here: with B selected in {A, B, C}, a new list {B, C} takes selected_
    // from 1 to 0, and B gets no appearance calls.
    if (it != children_.end()) {
        selected_ = static_cast<std::size_t>(it - children_.begin());
        bar_->setSelectedIndex(selected_);
        return;
    }
    selected_ = npos;
    if (old && old->isViewLoaded() && isViewLoaded() && old->view()->superview() == view().get()) {
        old->beginAppearance(false, false);
        old->view()->removeFromSuperview();
        old->endAppearance();
    }
    if (children_.empty()) {
        bar_->setSelectedIndex(npos);
        updateTabBarVisibility();
        return;
    }
    select(0);
}

void TabBarController::rebuildBarItems() {
    std::vector<TabBarItem*> items;
    for (auto& vc : children_) items.push_back(&vc->tabBarItem());
    bar_->setItems(items);
    auto weak = weakSelf<TabBarController>();
    bar_->setTapHandler([weak](std::size_t index) {
        if (auto self = weak.lock()) self->userTappedTab(index);
    });
}

void TabBarController::setSelectedIndex(std::size_t index) {
    select(index);
}

void TabBarController::setSelectedViewController(ViewController* vc) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [vc](const ViewControllerPtr& p) { return p.get() == vc; });
    if (it != children_.end()) select(static_cast<std::size_t>(it - children_.begin()));
}

void TabBarController::userTappedTab(std::size_t index) {
    if (index >= children_.size()) return;
    // Held here because the delegate may replace the screens. Selecting by pointer afterwards
    // finds the screen's current index, or nothing if it has left.
    ViewControllerPtr vc = children_[index];
    if (auto* delegate = delegate_.get(); delegate && !delegate->shouldSelectViewController(*this, vc.get()))
        return;
    setSelectedViewController(vc.get());
    if (auto* delegate = delegate_.get()) delegate->didSelectViewController(*this, vc.get());
}

void TabBarController::select(std::size_t index) {
    if (index >= children_.size()) return;
    ViewControllerPtr from = selected_ < children_.size() ? children_[selected_] : nullptr;
    ViewControllerPtr to = children_[index];
    selected_ = index;
    bar_->setSelectedIndex(index);
    if (from == to || !isViewLoaded()) {
        updateTabBarVisibility();
        return;
    }
    ViewPtr toView = to->view();
    view()->insertSubviewBelow(toView, bar_.get());
    const bool onScreen = isOnScreen();
    if (onScreen) {
        // Both screens hear the "will" calls before the old view leaves its superview, and the
        // "did" calls only after the swap.
        if (from) from->beginAppearance(false, false);
        to->beginAppearance(true, false);
    }
    if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
    updateTabBarVisibility();
    if (from) from->endAppearance();
    // While this controller is still appearing, its own endAppearance() forwards to the selected
    // child, so finishing here would report the screen as shown too early.
    if (appearance() == Appearance::Shown) to->endAppearance();
}

bool TabBarController::isTabBarHidden() const {
    return bar_->isHidden();
}

void TabBarController::updateTabBarVisibility() {
    bool hide = false;
    if (auto* nav = dynamic_cast<NavigationController*>(selectedViewController()))
        hide = nav->hidesBottomBar();
    bar_->setHidden(hide);
    layoutContainer();
}

void TabBarController::loadView() {
    loadContainerView();
    ViewPtr view = this->view();
    view->addSubview(bar_);
    if (ViewController* vc = selectedViewController()) view->insertSubviewBelow(vc->view(), bar_.get());
    layoutContainer();
}

Rect TabBarController::contentFrame() const {
    // view() would load a missing view, so the screen bounds stand in until there is one.
    Rect bounds = isViewLoaded() ? const_cast<TabBarController*>(this)->view()->bounds() : screenBounds();
    if (bar_->isHidden()) return Rect(0, 0, bounds.width(), bounds.height());
    // A 320 by 568 view leaves 320 by 519 above the bar; a view shorter than the bar gives height
    // 0, not a negative one.
    return Rect(0, 0, bounds.width(), std::max(0.0, bounds.height() - TabBar::kHeight));
}

void TabBarController::layoutContainer() {
    if (!isViewLoaded()) return;
    const Rect bounds = view()->bounds();
    bar_->setFrame(Rect(0, bounds.height() - TabBar::kHeight, bounds.width(), TabBar::kHeight));
    if (ViewController* vc = selectedViewController(); vc && vc->isViewLoaded())
        vc->view()->setFrame(contentFrame());
}

}  // namespace ui
