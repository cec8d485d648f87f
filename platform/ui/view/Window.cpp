/*
 * Holds a window's input, painting and root screen together. Touches run through a TouchSession:
 * one is built when a touch begins, shared by the hit view and the recognisers from it outwards,
 * and consulted at each later step to see whether the view still gets the touch. Keys fall through
 * a fixed order of takers until one accepts. Invalidated rectangles gather in one dirty region
 * until the host takes it. The key window pointer and the two handlers are shared by all windows
 * of the process.
 */
#include "platform/ui/view/Window.h"

#include <algorithm>

#include "platform/ui/view/FocusOrder.h"
#include "platform/ui/view/GestureRecognizer.h"
#include "platform/ui/view/LongPressGestureRecognizer.h"
#include "platform/ui/view/TouchSession.h"

namespace ui {

namespace {
Window* key = nullptr;

// A function-local static is built on first use, so a handler can be installed whatever the order
// of static initialisation.
std::function<void()>& frameRequestHandler() {
    static std::function<void()> handler;
    return handler;
}

std::function<void()>& attentionHandler() {
    static std::function<void()> handler;
    return handler;
}

// Antialiased edges and text reach a little past a view's bounds.
constexpr double kEdgeBleed = 1;

// Lists the innermost view's recognisers first, ending with the window's own; sendTouchBegan and
// sendLongPress give precedence in this order. The shared pointers keep a recogniser alive even if
// a callback detaches it from its view.
std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(View* hit, Point p) {
    std::vector<std::shared_ptr<GestureRecognizer>> list;
    for (View* v = hit; v; v = v->superview()) {
        for (auto& g : v->gestureRecognizers()) {
            if (!g->isEnabled()) continue;
            if (g->shouldReceiveTouch && !g->shouldReceiveTouch(*g, p)) continue;
            list.push_back(g);
        }
    }
    return list;
}
}  // namespace

// A window has no superview to take its window from, so it names itself; firstResponder() relies
// on view->window() being this.
Window::Window(Rect frame) : View(frame) {
    setWindowForTree(this);
    setBackgroundColor(std::nullopt);
}

Window::~Window() {
    // Editing ends (and the keyboard bar leaves) while the window is whole, not from inside the
    // destruction of its members and subviews.
    endEditing(true);
    root_.reset();
    if (key == this) key = nullptr;
}

Window* Window::keyWindow() {
    return key;
}

void Window::makeKeyWindow() {
    if (key == this) return;
    key = this;
    setNeedsDisplayEverywhere();
}

void Window::setNeedsDisplayInWindowRect(Rect rect) {
    // Whichever call made the whole region dirty has already requested a frame, so there is
    // nothing to add.
    if (dirty_.isAll()) return;
    if (dirty_.whole() != bounds()) dirty_.setWhole(bounds());
    // The negative inset grows the rect: 10 by 10 at (5, 5) becomes 12 by 12 at (4, 4).
    dirty_.add(rect.insetBy(-kEdgeBleed, -kEdgeBleed));
    requestFrame();
}

void Window::setNeedsDisplayEverywhere() {
    dirty_.setWhole(bounds());
    dirty_.addAll();
    requestFrame();
}

DirtyRegion Window::takeDirtyRegion() {
    // Copied before clearing, so that what is invalidated from now on collects for the following
    // frame.
    DirtyRegion taken = dirty_;
    dirty_.clear();
    return taken;
}

void Window::setFrameRequestHandler(std::function<void()> handler) {
    frameRequestHandler() = std::move(handler);
}

void Window::requestFrame() {
    if (const auto& handler = frameRequestHandler()) handler();
}

void Window::setAttentionHandler(std::function<void()> handler) {
    attentionHandler() = std::move(handler);
}

void Window::requestAttention() {
    if (const auto& handler = attentionHandler()) handler();
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
    if (visible_) return;
    // Set before the callbacks, so a nested or repeated call returns above and the root's
    // appearance is not begun twice.
    visible_ = true;
    if (root_) {
        appear(true, root_.get());
        root_->endAppearance();
    }
}

void Window::appear(bool appearing, ViewOwner* controller) {
    controller->beginAppearance(appearing, false);
}

void Window::setRootViewController(ViewOwnerPtr controller) {
    if (controller == root_) return;
    // Keeps the outgoing controller alive until its endAppearance below, after root_ has let go of
    // it.
    ViewOwnerPtr old = root_;
    // Read once, so that each beginAppearance here is matched by an endAppearance even if a
    // callback changes visible_.
    bool visible = visible_;
    if (old && visible) appear(false, old.get());
    // isViewLoaded() is asked first so that a view is not created merely to be removed.
    if (old && old->isViewLoaded() && old->view()->superview() == this) old->view()->removeFromSuperview();
    root_ = controller;
    if (controller) {
        ViewPtr view = controller->view();
        view->setFrame(bounds());
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        if (visible) appear(true, controller.get());
        insertSubview(view, 0);
    }
    if (old && visible) old->endAppearance();
    if (controller && visible) controller->endAppearance();
}

// ----- overlays

void Window::addOverlayView(ViewPtr view) {
    if (!view) return;
    // Registered before it is added, because didAddSubview asks isOverlay and would otherwise move
    // it below the first overlay as an ordinary view.
    if (!isOverlay(view.get())) overlays_.push_back(view);
    addSubview(std::move(view));
}

bool Window::isOverlay(const View* view) const {
    return std::any_of(overlays_.begin(), overlays_.end(), [&](auto& w) { return w.lock().get() == view; });
}

void Window::didAddSubview(View* subview) {
    std::erase_if(overlays_, [](auto& w) { return w.expired(); });
    if (overlays_.empty() || isOverlay(subview)) return;
    // Keep ordinary views below the first overlay.
    const auto& list = subviews();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (isOverlay(list[i].get())) {
            // Holds the view while it changes place. An ordinary view appended to [root, alert] is
            // found behind the alert at index 1 and takes that index. The loop must stop after the
            // insertion, since list refers to the live subviews.
            ViewPtr keep = subview->weak_from_this().lock();
            insertSubview(keep, i);
            return;
        }
    }
}

void Window::willRemoveSubview(View* subview) {
    // An overlay loses its standing when removed; added again through addSubview, it counts as an
    // ordinary view.
    std::erase_if(overlays_, [&](auto& w) { return w.expired() || w.lock().get() == subview; });
}

Responder* Window::firstResponder() const {
    // A view controller that is first responder fails the cast, so the answer is null for it as
    // well.
    auto* view = dynamic_cast<View*>(Responder::currentFirstResponder());
    return view && view->window() == this ? view : nullptr;
}

// ----- touches

void Window::sendTouchBegan(Point p) {
    if (session_) sendTouchCancelled();
    // Pending layout is settled first, so the hit test sees current frames.
    layoutIfNeeded();
    View* hit = hitTest(p);
    if (!hit) return;
    auto recognizers = recognizersFor(hit, p);
    for (auto& g : recognizers) {
        // A recogniser left in a final state by an earlier touch must start afresh to take part in
        // this one.
        GestureState s = g->state();
        if (s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed) g->reset();
    }
    auto session = std::make_shared<TouchSession>(hit->weak_from_this().lock(), recognizers);
    session_ = session;
    // Every recogniser gets the session before any sees the touch, since the first may claim it at
    // once and fail the others.
    for (auto& g : recognizers) g->setSession(session);
    for (auto& g : recognizers) {
        // One that an earlier recogniser's claim of the touch failed sees no more of it.
        if (g->state() != GestureState::Failed) g->touchesBegan(p);
    }
    if (!session->viewTouchesCancelled()) hit->touchesBegan(hit->convertPointFrom(p, nullptr));
}

void Window::sendTouchMoved(Point p) {
    auto session = session_;
    if (!session) return;
    for (auto& g : session->recognizers()) g->touchesMoved(p);
    if (View* hit = session->hitView(); hit && !session->viewTouchesCancelled())
        hit->touchesMoved(hit->convertPointFrom(p, nullptr));
}

void Window::sendTouchEnded(Point p) {
    auto session = session_;
    if (!session) return;
    // Cleared before the callbacks, so a handler sees no touch in progress and may start a new
    // one; the local pointer keeps this session alive meanwhile. Recognisers come first because
    // one that recognises on release can still withhold the touch from the view.
    session_.reset();
    for (auto& g : session->recognizers()) g->touchesEnded(p);
    if (View* hit = session->hitView(); hit && !session->viewTouchesCancelled())
        hit->touchesEnded(hit->convertPointFrom(p, nullptr));
}

void Window::sendTouchCancelled() {
    auto session = session_;
    if (!session) return;
    session_.reset();
    for (auto& g : session->recognizers()) g->touchesCancelled();
    session->cancelViewTouches();
}

void Window::sendTap(Point p) {
    sendTouchBegan(p);
    sendTouchEnded(p);
}

bool Window::sendLongPress(Point p) {
    if (session_) sendTouchCancelled();
    layoutIfNeeded();
    View* hit = hitTest(p);
    if (!hit) return false;
    std::vector<std::shared_ptr<GestureRecognizer>> presses;
    for (auto& g : recognizersFor(hit, p)) {
        if (!dynamic_cast<LongPressGestureRecognizer*>(g.get())) continue;
        const GestureState s = g->state();
        if (s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed) g->reset();
        presses.push_back(g);
    }
    // This session is not stored in session_, so touchInProgress() stays false throughout.
    auto session = std::make_shared<TouchSession>(hit->weak_from_this().lock(), presses);
    // The view itself sees nothing: a right-click on a button presses nothing.
    session->cancelViewTouches();
    for (auto& g : presses) g->setSession(session);
    for (auto& g : presses) g->touchesBegan(p);
    bool began = false;
    for (auto& g : presses) {
        if (static_cast<LongPressGestureRecognizer&>(*g).recognizeNow()) {
            began = true;
            break;
        }
    }
    // All of them get the end of the touch, including those that did not begin, so that none is
    // left waiting.
    for (auto& g : presses) g->touchesEnded(p);
    if (began) return true;
    for (View* v = hit; v; v = v->superview()) {
        if (v->secondaryClick(p)) return true;
    }
    return false;
}

// ----- keys

bool Window::sendKeyPress(const KeyPress& press) {
    // From the front; an alert or a sheet takes every key while it shows, and so does a view
    // shown over the screens (a photo viewer).
    const std::vector<ViewPtr> list = subviews();
    View* rootView = root_ && root_->isViewLoaded() ? root_->view().get() : nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        // The root view is passed over here: its controller is offered the key last, through
        // windowKeyPressed.
        if (it->get() != rootView && !(*it)->isHidden() && (*it)->keyPressed(press)) return true;
    }
    if (auto* view = dynamic_cast<View*>(firstResponder()); view && view->keyPressed(press)) return true;
    // Only Shift may accompany Tab; Ctrl+Tab, for example, goes on to the root screen.
    if (press.key == Key::Tab && (press.modifiers & ~KeyModifierShift) == 0) return moveFocus(!press.shift());
    return root_ && root_->windowKeyPressed(*this, press);
}

bool Window::moveFocus(bool forward) {
    const std::vector<View*> order = textInputsInReadingOrder(*this);
    if (order.empty()) return false;
    auto* current = dynamic_cast<View*>(firstResponder());
    const std::size_t n = order.size();
    const auto found = std::find(order.begin(), order.end(), current);
    // With none editing, the first step lands on the first (or last) input.
    const std::size_t from = found != order.end() ? static_cast<std::size_t>(found - order.begin())
                             : forward            ? n - 1
                                                  : 0;
    for (std::size_t k = 1; k <= n; ++k) {
        // Adding n - k steps backwards without going below zero. With three inputs, going back
        // from index 0 gives (0 + 2) % 3 = 2; going forward with none editing starts from 2 and
        // gives (2 + 1) % 3 = 0. At k = n the walk is back at its start.
        View* next = order[(from + (forward ? k : n - k)) % n];
        // One that will not begin is passed over; one that will not end keeps the focus.
        if (next == current || next->becomeFirstResponder()) return true;
    }
    // Reached when the first responder is not among the inputs and every input declined; the key
    // still counts as taken.
    return true;
}

}  // namespace ui
