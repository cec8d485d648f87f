/*
 * Holds the view tree and keeps geometry, window links, layout and repainting in step. The frame
 * is derived from bounds, center and transform, and geometry setters mark the painted area before
 * and after a change, giving the Animator both values while it records. Moving to another parent
 * runs the "will" hooks, relinks the tree, then runs the "did" hooks. Each view stores its window,
 * so a move must update the whole subtree. Layout is only flagged by changes and later runs from
 * parent to child.
 */
#include "platform/ui/view/View.h"

#include <algorithm>

#include "platform/ui/view/Animation.h"
#include "platform/ui/view/GestureRecognizer.h"
#include "platform/ui/view/ShownWatch.h"
#include "platform/ui/view/ViewOwner.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace detail {
bool resignForced(Responder& responder);
}

namespace {

// Shares a size change among the flexible parts in proportion to their sizes (equally when
// they are all zero), as the phone's autoresizing does.
void distribute(double delta, double& a, bool fa, double& b, bool fb, double& c, bool fc) {
    int n = int(fa) + int(fb) + int(fc);
    // With no flexible part the change is dropped here, and the caller's fixed origin and size
    // leave it to the far margin.
    if (n == 0 || delta == 0) return;
    // Summed before any part changes, so the order of shares does not matter. A change of 30 over
    // parts of 10 and 20 makes them 20 and 40.
    double sum = (fa ? a : 0) + (fb ? b : 0) + (fc ? c : 0);
    auto share = [&](double& part, bool flexible) {
        if (!flexible) return;
        // A negative sum, possible when a part lies past the edge, also gets equal shares.
        part += sum > 0 ? delta * part / sum : delta / n;
    };
    share(a, fa);
    share(b, fb);
    share(c, fc);
}

std::size_t indexOfChild(const std::vector<ViewPtr>& list, const View* v) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == v) return i;
    // The list's size means "not found"; callers test for it.
    return list.size();
}

Rect boundingBox(const Point (&pts)[4]) {
    double x1 = pts[0].x, x2 = pts[0].x, y1 = pts[0].y, y2 = pts[0].y;
    for (const Point& p : pts) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace

View::View() = default;

View::View(Rect frame) {
    bounds_ = Rect(0, 0, frame.width(), frame.height());
    center_ = {frame.midX(), frame.midY()};
}

View::~View() {
    // Recognisers and subviews may be held elsewhere and outlive this view, so their pointers back
    // to it are cleared.
    for (auto& g : gestures_) g->setView(nullptr);
    for (auto& sub : subviews_) {
        sub->superview_ = nullptr;
        sub->setWindowForTree(nullptr);
    }
}

// ----- geometry

Rect View::frame() const {
    double w = bounds_.width(), h = bounds_.height();
    if (transform_.isIdentity()) return Rect(center_.x - w / 2, center_.y - h / 2, w, h);
    // Corners are taken relative to the centre, where the transform applies: a 100 × 40 view
    // turned by 90 degrees has a 40 × 100 frame.
    Point corners[4] = {transform_.apply({-w / 2, -h / 2}), transform_.apply({w / 2, -h / 2}),
                        transform_.apply({w / 2, h / 2}), transform_.apply({-w / 2, h / 2})};
    return boundingBox(corners).offsetBy(center_.x, center_.y);
}

void View::setFrame(Rect frame) {
    setCenter({frame.midX(), frame.midY()});
    // The bounds origin is kept, so a scrolled view stays scrolled when its frame changes.
    setBounds(Rect(bounds_.origin, frame.size));
}

void View::setBounds(Rect bounds) {
    if (bounds == bounds_) return;
    // Marks the area being left; the second call marks the one taken up. Without both, old pixels
    // would stay or new ones be missing.
    invalidatePaintedExtent();
    if (Animator::recording()) Animator::recordBounds(*this, bounds_, bounds);
    setBoundsRaw(bounds);
    invalidatePaintedExtent();
}

void View::setBoundsRaw(Rect bounds) {
    Size oldSize = bounds_.size;
    bounds_ = bounds;
    // A change of origin alone only scrolls and needs no resizing or layout.
    if (oldSize != bounds_.size) boundsSizeChanged(oldSize);
}

void View::setCenter(Point center) {
    if (center == center_) return;
    invalidatePaintedExtent();
    if (Animator::recording()) Animator::recordCenter(*this, center_, center);
    setCenterRaw(center);
    invalidatePaintedExtent();
}

void View::setCenterRaw(Point center) {
    center_ = center;
}

void View::setTransform(AffineTransform t) {
    if (t == transform_) return;
    invalidatePaintedExtent();
    if (Animator::recording()) Animator::recordTransform(*this, transform_, t);
    transform_ = t;
    invalidatePaintedExtent();
}

void View::boundsSizeChanged(Size oldSize) {
    // Autoresizing happens at once while layout is only flagged, so layoutSubviews has the last
    // word on subview frames.
    if (autoresizesSubviews_) resizeSubviews(oldSize);
    setNeedsLayout();
}

void View::resizeSubviews(Size oldSize) {
    Size now = bounds_.size;
    for (auto& sub : std::vector<ViewPtr>(subviews_)) {
        unsigned m = sub->autoresizing_;
        if (m == AutoresizingNone) continue;
        Rect f = sub->frame();
        // Margins come from the old size. When a parent grows from 100 to 160, a subview at x 10,
        // 80 wide, with only a flexible width becomes 140 wide and keeps both margins of 10.
        double left = f.x(), width = f.width(), right = oldSize.width - f.maxX();
        distribute(now.width - oldSize.width, left, m & FlexibleLeftMargin, width, m & FlexibleWidth, right,
                   m & FlexibleRightMargin);
        double top = f.y(), height = f.height(), bottom = oldSize.height - f.maxY();
        distribute(now.height - oldSize.height, top, m & FlexibleTopMargin, height, m & FlexibleHeight,
                   bottom, m & FlexibleBottomMargin);
        // Shrinking can push a size below zero: a width of 20 taking a change of -30 would be -10,
        // so it stops at 0.
        sub->setFrame(Rect(left, top, std::max(0.0, width), std::max(0.0, height)));
    }
}

void View::sizeToFit() {
    Rect f = frame();
    // The frame's origin stays, so the view grows right and down, not about its centre.
    f.size = sizeThatFits(bounds_.size);
    setFrame(f);
}

// ----- hierarchy

void View::addSubview(ViewPtr view) {
    insertSubview(std::move(view), subviews_.size());
}

void View::insertSubview(ViewPtr view, std::size_t index) {
    // Refuses null, the view itself and its own ancestors, which would make a cycle.
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    // Reordering under the same parent runs no hooks.
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t from = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index counts positions before the removal: in A, B, C, moving A to index 2 inserts
        // at 1 and gives B, A, C.
        if (index > from) --index;
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
        view->invalidatePaintedExtent();
        return;
    }
    Window* newWindow = window_;
    Window* oldWindow = view->window_;
    // Editing ends while the view is still linked to the window it leaves.
    if (!newWindow && oldWindow) view->endEditing(true);
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->propagateWillMoveToWindow(newWindow);
    // Read again after the hooks, which may have taken the view out already.
    if (view->superview_) view->detachFromSuperview();
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
    view->superview_ = this;
    // The whole subtree gets its window before a "did" hook runs, so hooks see one consistent
    // tree.
    view->setWindowForTree(newWindow);
    view->invalidatePaintedExtent();
    if (oldWindow != newWindow) view->propagateDidMoveToWindow();
    view->didMoveToSuperview();
    didAddSubview(view.get());
    if (oldWindow != newWindow) ShownWatch::viewsChanged();
}

void View::insertSubviewBelow(ViewPtr view, const View* sibling) {
    // A sibling that is not found gives the list's size, which puts the view on top.
    std::size_t i = indexOfChild(subviews_, sibling);
    insertSubview(std::move(view), i == subviews_.size() ? subviews_.size() : i);
}

void View::insertSubviewAbove(ViewPtr view, const View* sibling) {
    std::size_t i = indexOfChild(subviews_, sibling);
    insertSubview(std::move(view), i == subviews_.size() ? subviews_.size() : i + 1);
}

void View::bringSubviewToFront(const View* view) {
    std::size_t i = indexOfChild(subviews_, view);
    if (i == subviews_.size()) return;
    // Holds a reference while the list lets go of its own.
    ViewPtr v = subviews_[i];
    subviews_.erase(subviews_.begin() + static_cast<long>(i));
    subviews_.push_back(v);
    v->invalidatePaintedExtent();
}

void View::sendSubviewToBack(const View* view) {
    std::size_t i = indexOfChild(subviews_, view);
    if (i == subviews_.size()) return;
    ViewPtr v = subviews_[i];
    subviews_.erase(subviews_.begin() + static_cast<long>(i));
    subviews_.insert(subviews_.begin(), v);
    v->invalidatePaintedExtent();
}

void View::detachFromSuperview() {
    View* parent = superview_;
    parent->willRemoveSubview(this);
    // Must come before the links are cut: finding the area in window coordinates walks up the
    // superviews.
    invalidatePaintedExtent();
    auto& list = parent->subviews_;
    // Looked up after willRemoveSubview, which may have changed the list.
    std::size_t i = indexOfChild(list, this);
    if (i < list.size()) list.erase(list.begin() + static_cast<long>(i));
    superview_ = nullptr;
}

void View::removeFromSuperview() {
    if (!superview_) return;
    // The superview may hold the last reference.
    ViewPtr keep = weak_from_this().lock();
    Window* oldWindow = window_;
    // Forced, as a first responder inside cannot refuse to leave the window.
    if (oldWindow) endEditing(true);
    willMoveToSuperview(nullptr);
    if (oldWindow) propagateWillMoveToWindow(nullptr);
    if (!superview_) return;  // a hook already took it out
    detachFromSuperview();
    setWindowForTree(nullptr);
    if (oldWindow) propagateDidMoveToWindow();
    didMoveToSuperview();
    // Comes last, so watch callbacks see the finished tree.
    if (oldWindow) ShownWatch::viewsChanged();
}

void View::propagateWillMoveToWindow(Window* window) {
    willMoveToWindow(window);
    // Hooks may add or remove subviews; the copy keeps the loop valid and its views alive.
    for (auto& sub : std::vector<ViewPtr>(subviews_)) sub->propagateWillMoveToWindow(window);
}

void View::propagateDidMoveToWindow() {
    didMoveToWindow();
    for (auto& sub : std::vector<ViewPtr>(subviews_)) sub->propagateDidMoveToWindow();
}

void View::setWindowForTree(Window* window) {
    window_ = window;
    for (auto& sub : subviews_) sub->setWindowForTree(window);
}

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

Window* View::window() const {
    return window_;
}

View* View::viewWithTag(long tag) {
    // Depth first with this view ahead of its subviews, so the first match wins when tags repeat.
    if (tag_ == tag) return this;
    for (auto& sub : subviews_)
        if (View* found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

ViewPtr View::sharedViewWithTag(long tag) {
    View* v = viewWithTag(tag);
    // Null also for a view that no shared pointer owns.
    return v ? v->weak_from_this().lock() : nullptr;
}

// ----- layout

void View::setNeedsLayout() {
    needsLayout_ = true;
    // Outside a window no frame is requested; the flag simply waits for the next layout pass.
    if (window_) Window::requestFrame();
}

void View::layoutIfNeeded() {
    // Layout code may drop the last other reference to this view.
    ViewPtr keep = weak_from_this().lock();
    if (needsLayout_) {
        // Cleared first, so a setNeedsLayout made during layout survives for the next pass.
        needsLayout_ = false;
        if (owner_) owner_->viewWillLayoutSubviews();
        layoutSubviews();
        if (owner_) owner_->viewDidLayoutSubviews();
    }
    // Subviews follow because the parent's layout may resize and so flag them. They are visited
    // even when this view needed nothing, as a flag is not passed upwards.
    for (auto& sub : std::vector<ViewPtr>(subviews_)) sub->layoutIfNeeded();
}

// ----- appearance

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    // Invalidation ignores hidden views, so hiding marks the area before the flag changes and
    // showing marks it after.
    if (hidden) invalidatePaintedExtent();
    hidden_ = hidden;
    if (!hidden) invalidatePaintedExtent();
    if (hidden && window_) endEditing(true);
    if (window_) ShownWatch::viewsChanged();
}

void View::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    setNeedsDisplay();
}

void View::setAlpha(double alpha) {
    // Clamped before the comparison, so 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    if (Animator::recording()) Animator::recordAlpha(*this, alpha_, alpha);
    alpha_ = alpha;
    // One call is enough: alpha does not alter the extent.
    invalidatePaintedExtent();
}

void View::setBackgroundColor(std::optional<Color> color) {
    if (color == background_) return;
    background_ = color;
    setNeedsDisplay();
}
void View::setCornerRadius(double r) {
    r = std::max(0.0, r);
    if (r == cornerRadius_) return;
    cornerRadius_ = r;
    // Subviews cut at the corners show more or less of themselves.
    invalidatePaintedExtent();
}
void View::setBorderColor(Color c) {
    if (c == borderColor_) return;
    borderColor_ = c;
    setNeedsDisplay();
}
void View::setBorderWidth(double w) {
    w = std::max(0.0, w);
    if (w == borderWidth_) return;
    borderWidth_ = w;
    setNeedsDisplay();
}
void View::setClipsToBounds(bool clips) {
    if (clips == clips_) return;
    // Clipping changes the extent itself: once off, subviews reaching outside the bounds are
    // painted there.
    invalidatePaintedExtent();
    clips_ = clips;
    invalidatePaintedExtent();
}
void View::setContentMode(ContentMode m) {
    if (m == contentMode_) return;
    setNeedsDisplay();
    contentMode_ = m;
    setNeedsDisplay();
}

// ----- editing

bool View::endEditing(bool force) {
    auto* view = dynamic_cast<View*>(Responder::currentFirstResponder());
    // True means no view in this subtree is editing, which also holds when there was none to begin
    // with.
    if (!view || !view->isDescendantOf(this)) return true;
    if (view->resignFirstResponder()) return true;
    // Force is used only after an ordinary resign was refused.
    return force && detail::resignForced(*view);
}

// ----- coordinates

namespace {
Point toSuperview(const View& v, Point p) {
    Rect b = v.bounds();
    // The middle of the bounds lands on center. With bounds at (0, 50) sized 100 × 100 and a
    // center of (60, 60), the point (0, 50) becomes (10, 10).
    Point q{p.x - b.midX(), p.y - b.midY()};
    q = v.transform().apply(q);
    return {q.x + v.center().x, q.y + v.center().y};
}

Point fromSuperview(const View& v, Point p) {
    // Undoes toSuperview in reverse order: center, transform, then the middle of the bounds.
    Point q{p.x - v.center().x, p.y - v.center().y};
    if (!v.transform().isIdentity()) q = v.transform().inverted().apply(q);
    Rect b = v.bounds();
    return {q.x + b.midX(), q.y + b.midY()};
}

// A point in v's coordinates in its root's (the window's) coordinates.
Point toRoot(const View* v, Point p) {
    // Stops at the root without applying its center or transform. A null view leaves the point as
    // it is, which is why null stands for the window.
    for (; v && v->superview(); v = v->superview()) p = toSuperview(*v, p);
    return p;
}

Point fromRoot(const View* v, Point p) {
    if (!v) return p;
    std::vector<const View*> chain;
    for (; v && v->superview(); v = v->superview()) chain.push_back(v);
    // The chain was gathered from the view upwards but must be applied from the root down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = fromSuperview(**it, p);
    return p;
}

Rect mapRect(Rect r, const std::function<Point(Point)>& map) {
    // All four corners are mapped, since rotation can make any of them the outermost; the result
    // is their bounding box and may be larger than the shape.
    Point corners[4] = {map(r.origin), map({r.maxX(), r.minY()}), map({r.maxX(), r.maxY()}),
                        map({r.minX(), r.maxY()})};
    return boundingBox(corners);
}
}  // namespace

Point View::convertPoint(Point p, const View* to) const {
    // Goes through root coordinates, so both views need the same root for a meaningful result.
    return fromRoot(to, toRoot(this, p));
}

Point View::convertPointFrom(Point p, const View* from) const {
    return fromRoot(this, toRoot(from, p));
}

Rect View::convertRect(Rect r, const View* to) const {
    return mapRect(r, [&](Point p) { return convertPoint(p, to); });
}

Rect View::convertRectFrom(Rect r, const View* from) const {
    return mapRect(r, [&](Point p) { return convertPointFrom(p, from); });
}

// ----- hit testing

View* View::hitTest(Point p) {
    if (hidden_ || alpha_ < 0.01 || !interaction_) return nullptr;
    // Subviews are not tried for a point outside, even where they stick out of the bounds.
    if (!pointInside(p)) return nullptr;
    // Later subviews are painted on top, so the search runs from the last to the first.
    for (std::size_t i = subviews_.size(); i-- > 0;) {
        View* sub = subviews_[i].get();
        if (View* hit = sub->hitTest(fromSuperview(*sub, p))) return hit;
    }
    return this;
}

bool View::pointInside(Point p) const {
    return bounds_.contains(p);
}

// ----- gestures

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> g) {
    if (!g) return;
    // A recogniser has one view at a time, so it leaves the old one first.
    if (View* old = g->view(); old && old != this) old->removeGestureRecognizer(g.get());
    if (std::find(gestures_.begin(), gestures_.end(), g) != gestures_.end()) return;
    g->setView(this);
    gestures_.push_back(std::move(g));
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
    auto it = std::find_if(gestures_.begin(), gestures_.end(), [&](auto& x) { return x.get() == g; });
    if (it == gestures_.end()) return;
    // The list may hold the last reference, and setView still needs the object after the erase.
    auto keep = *it;
    gestures_.erase(it);
    keep->setView(nullptr);
}

// ----- touches and the chain

void View::touchesBegan(Point p) {
    // Passed on in window coordinates, since the next responder need not be a view; a view
    // converts them back to its own.
    if (Responder* next = nextResponder()) next->responderTouchesBegan(convertPoint(p, nullptr));
}
void View::touchesMoved(Point p) {
    if (Responder* next = nextResponder()) next->responderTouchesMoved(convertPoint(p, nullptr));
}
void View::touchesEnded(Point p) {
    if (Responder* next = nextResponder()) next->responderTouchesEnded(convertPoint(p, nullptr));
}
void View::touchesCancelled() {
    if (Responder* next = nextResponder()) next->responderTouchesCancelled();
}

void View::responderTouchesBegan(Point windowPoint) {
    touchesBegan(convertPointFrom(windowPoint, nullptr));
}
void View::responderTouchesMoved(Point windowPoint) {
    touchesMoved(convertPointFrom(windowPoint, nullptr));
}
void View::responderTouchesEnded(Point windowPoint) {
    touchesEnded(convertPointFrom(windowPoint, nullptr));
}
// A cancel goes up the chain as the rest of the touch did: a cell that highlighted for a touch
// on its content hears that a drag took it.
void View::responderTouchesCancelled() {
    touchesCancelled();
}

ViewController* View::viewController() const {
    return owner_ ? owner_->asViewController() : nullptr;
}

Responder* View::nextResponder() const {
    // The owner comes before the superview in the chain and so hears first what the view passes
    // on.
    if (owner_) return owner_;
    return superview_;
}

// ----- painting

void View::setNeedsDisplay() {
    // Covers the view's own drawing, which may exceed its bounds, but not subviews outside it.
    setNeedsDisplayInRect(contentExtent().united(bounds_));
}

void View::setNeedsDisplayInRect(Rect rect) {
    // When the whole window is already marked, the conversion is spared.
    if (!window_ || hidden_ || window_->needsDisplayEverywhere()) return;
    window_->setNeedsDisplayInWindowRect(convertRect(rect, nullptr));
}

Rect View::paintedExtent() const {
    Rect extent = contentExtent().united(bounds_);
    // Nothing below a clipping view paints outside its bounds, so its subviews need no visit.
    if (clips_) return extent.intersected(bounds_);
    for (const auto& sub : subviews_) {
        if (sub->hidden_) continue;
        // Each subview's extent is lifted one level, so the recursion ends in this view's
        // coordinates.
        extent = extent.united(mapRect(sub->paintedExtent(), [&](Point p) { return toSuperview(*sub, p); }));
    }
    return extent;
}

void View::invalidatePaintedExtent() {
    if (!window_ || hidden_ || window_->needsDisplayEverywhere()) return;
    // Takes in the subviews, unlike setNeedsDisplay, for changes that move, reveal or fade the
    // whole subtree.
    window_->setNeedsDisplayInWindowRect(convertRect(paintedExtent(), nullptr));
}

}  // namespace ui
