/*
 * The offset of the content is the origin of the view's bounds, and applyOffset moves it and then
 * informs the subclass hook, the observers and the delegate in that order. Touches reach it
 * through the pan recognizer and the drag methods; the wheel, page turns and direct calls enter
 * separately. Whatever has to continue over time goes through startMotion, and a repeating timer
 * calls tick until finishMotion or stopScrolling ends it. One motion_ value and one timer serve
 * all kinds of motion, so a new scroll stops the old one first. Refresh controls sit in the
 * content as subviews.
 */
#include "platform/ui/lists/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Scheduler.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/GestureRecognizer.h"

namespace ui {

namespace {

constexpr double kAnimationMillis = 300;
constexpr double kFrameMillis = 16;
// Below this speed (points per second) a flick does not decelerate.
constexpr double kMinimumVelocity = 20;
// A page flick needs this speed to move to the next page.
constexpr double kPageVelocity = 200;

// Cubic ease-out: fast at first, slow at the end. Half of the time covers 0.875 of the way.
double easeOut(double t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// When hi lies below lo the result is lo, a case std::clamp does not allow.
double clampValue(double v, double lo, double hi) {
    return std::max(lo, std::min(v, hi));
}

}  // namespace

// The scroll view's own pan: begins after the finger has moved a few points and reports the
// translation since the touch went down and the finger's recent velocity. A touch on moving
// content stops it and takes the touch: it is no tap on what lies under it.
class ScrollPanRecognizer : public GestureRecognizer {
  public:
    explicit ScrollPanRecognizer(Action action) : GestureRecognizer(std::move(action)) {}
    std::string className() const override { return "ScrollViewPanGestureRecognizer"; }

    Point translation() const { return {last_.x - start_.x, last_.y - start_.y}; }
    Point startPoint() const { return start_; }
    Point velocity() const { return velocity_; }

    void touchesBegan(Point p) override {
        GestureRecognizer::touchesBegan(p);
        start_ = last_ = p;
        velocity_ = {};
        lastTime_ = core::Scheduler::nowMillis();
        caught_ = false;
        // The view reports whether it was gliding and has stopped. The flag remembers that, since
        // the content may now stand past an edge or between pages and must settle if no drag
        // follows.
        if (auto* scroll = dynamic_cast<ScrollView*>(view()); scroll && scroll->touchDown(p)) {
            caught_ = true;
            claimTouch();
        }
    }
    void touchesMoved(Point p) override {
        GestureRecognizer::touchesMoved(p);
        long long now = core::Scheduler::nowMillis();
        // Moves within one millisecond keep the previous velocity, as dt would be zero. Otherwise
        // 8 points in 16 ms give 500 points per second.
        if (now > lastTime_) {
            double dt = static_cast<double>(now - lastTime_) / 1000;
            velocity_ = {(p.x - last_.x) / dt, (p.y - last_.y) / dt};
            lastTime_ = now;
        }
        last_ = p;
        if (state() == GestureState::Possible) {
            // Measured in a straight line from the start: a move of 6 by 8 points is exactly 10
            // and already counts as a drag.
            if (std::hypot(p.x - start_.x, p.y - start_.y) < kSlop) return;
            // A scroll view that does not scroll, or declines this drag, leaves it to the views
            // around it.
            auto* scroll = dynamic_cast<ScrollView*>(view());
            const bool takes =
                !scroll || (scroll->isScrollEnabled() && scroll->shouldBeginDrag(translation()));
            setState(takes ? GestureState::Began : GestureState::Failed);
            // A refused drag brings no drag callbacks, so stopped content has to be sent to its
            // resting place from here.
            if (!takes) settleCaught();
        } else if (state() == GestureState::Began || state() == GestureState::Changed) {
            setState(GestureState::Changed);
        }
    }
    void touchesEnded(Point p) override {
        GestureRecognizer::touchesEnded(p);
        // A finger that rested before lifting throws nothing.
        if (core::Scheduler::nowMillis() - lastTime_ > 100) velocity_ = {};
        last_ = p;
        if (state() == GestureState::Began || state() == GestureState::Changed) {
            setState(GestureState::Ended);
        } else if (state() == GestureState::Possible) {
            // The finger never left the slop, so this was no drag.
            setState(GestureState::Failed);
            settleCaught();
        }
    }
    void touchesCancelled() override {
        // Read before the base class handles the cancellation, which may change the state. A
        // running drag is left to the Cancelled branch of the action.
        const bool dragging = state() == GestureState::Began || state() == GestureState::Changed;
        GestureRecognizer::touchesCancelled();
        if (!dragging) settleCaught();
    }

  private:
    static constexpr double kSlop = 10;

    void settleCaught() {
        // Clears the flag as it reads it, so one touch settles the content at most once.
        if (!std::exchange(caught_, false)) return;
        if (auto* scroll = dynamic_cast<ScrollView*>(view())) scroll->settle();
    }

    Point start_, last_, velocity_;
    long long lastTime_ = 0;
    bool caught_ = false;
};

ScrollView::ScrollView() = default;
ScrollView::ScrollView(Rect frame) : View(frame) {}

ScrollView::~ScrollView() {
    // Besides ending the timer, this takes the view out of the count behind inMotion().
    stopTimer();
}

void ScrollView::didCreate() {
    setClipsToBounds(true);
    addGestureRecognizer(std::make_shared<ScrollPanRecognizer>([this](GestureRecognizer& g) {
        auto& pan = static_cast<ScrollPanRecognizer&>(g);
        switch (pan.state()) {
            case GestureState::Began:
                dragOrigin_ = convertPointFrom(pan.startPoint(), nullptr);
                dragBegan();
                // The distance covered before the pan was recognized is applied right away, so the
                // content does not lag behind the finger by the slop.
                dragMoved(pan.translation());
                break;
            case GestureState::Changed:
                dragMoved(pan.translation());
                break;
            case GestureState::Ended:
                dragEnded(pan.velocity());
                break;
            case GestureState::Cancelled:
                dragCancelled();
                break;
            default:
                break;
        }
    }));
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    notify(Event::ContentSizeChanged);
}

void ScrollView::setContentInset(EdgeInsets inset) {
    if (inset == inset_) return;
    inset_ = inset;
    notify(Event::InsetChanged);
    // What stands at the insets (a list's floating section headers) takes its place again, also
    // when the offset stays where it was.
    setNeedsLayout();
    // At rest the content may not stay outside its new range.
    if (!dragging_ && motion_ == Motion::None) {
        Point clamped = clampOffset(contentOffset());
        if (!(clamped == contentOffset())) applyOffset(clamped);
    }
}

Point ScrollView::minimumOffset() const {
    return {-inset_.left, -inset_.top};
}

Point ScrollView::maximumOffset() const {
    // A point far beyond any content clamps to the largest offset, so the limits are worked out in
    // clampedOffset alone.
    constexpr double kFar = 1e18;
    return clampedOffset({kFar, kFar}, inset_);
}

Point ScrollView::clampedOffset(Point offset, EdgeInsets inset) const {
    // Content smaller than the view would give a maximum below the minimum; the outer max then
    // leaves one resting place. A height of 300 in a view of 500 without insets gives 0, not -200.
    // A height of 2000 with a bottom inset of 44 gives 1544.
    double maxX = std::max(-inset.left, contentSize_.width + inset.right - bounds().width());
    double maxY = std::max(-inset.top, contentSize_.height + inset.bottom - bounds().height());
    return {clampValue(offset.x, -inset.left, maxX), clampValue(offset.y, -inset.top, maxY)};
}

Point ScrollView::clampOffset(Point offset) const {
    return clampedOffset(offset, inset_);
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical_ || contentSize_.height + inset_.top + inset_.bottom > bounds().height();
}

bool ScrollView::scrollsHorizontally() const {
    return alwaysBounceHorizontal_ || contentSize_.width + inset_.left + inset_.right > bounds().width();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // Ends a running motion first, or its next tick would overwrite this offset. The offset is
    // taken as given, without clamping, so it may lie outside the content.
    stopScrolling();
    if (!animated) {
        applyOffset(offset);
        return;
    }
    startMotion(Motion::Animating, offset);
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    Point o = contentOffset();
    Rect b = bounds();
    // Moves no further than needed. In a view 100 high at offset 50, a rect from 140 to 180 gives
    // offset 80, its bottom edge on the view's bottom edge.
    if (rect.minY() < o.y)
        o.y = rect.minY();
    else if (rect.maxY() > o.y + b.height())
        o.y = rect.maxY() - b.height();
    if (rect.minX() < o.x)
        o.x = rect.minX();
    else if (rect.maxX() > o.x + b.width())
        o.x = rect.maxX() - b.width();
    o = clampOffset(o);
    if (!(o == contentOffset())) setContentOffset(o, animated);
}

void ScrollView::applyOffset(Point offset) {
    Rect b = bounds();
    // An unchanged offset sends no events at all.
    if (b.origin == offset) return;
    // Holds the view while the callbacks below run, since one of them may drop the last other
    // reference.
    auto self = sharedSelf();
    setBounds(Rect(offset, b.size));
    contentOffsetDidChange();
    notify(Event::DidScroll);
    if (auto* d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::notify(Event event) {
    if (observers_.empty()) return;
    // Observers may add or remove others while being called. The loop walks a copy, so those added
    // meanwhile miss this event.
    auto copy = observers_;
    for (auto& entry : copy) {
        // A named id (not a structured binding) so clang, which cannot capture one, builds it.
        const int id = entry.first;
        // Skips an observer that an earlier one has removed during this same event.
        bool present =
            std::any_of(observers_.begin(), observers_.end(), [&](auto& o) { return o.first == id; });
        if (present) entry.second(*this, event);
    }
}

int ScrollView::addObserver(Observer observer) {
    // Ids only count up, so one that was removed is not handed to a later observer.
    int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void ScrollView::removeObserver(int id) {
    std::erase_if(observers_, [id](auto& o) { return o.first == id; });
}

// Dragging -----------------------------------------------------------------------------------

void ScrollView::dragBegan() {
    stopScrolling();
    dragging_ = true;
    // Whether this drag moves the content is decided in dragMoved, once a translation is known.
    dragScrolls_ = false;
    dragStart_ = contentOffset();
    dragDidBegin();
    notify(Event::WillBeginDragging);
}

void ScrollView::dragMoved(Point translation) {
    if (!dragging_) return;
    if (!dragScrolls_) {
        // Asked again on each move until it agrees; the delegate hears of the drag only then.
        if (!scrollEnabled_ || !shouldScrollForDrag(translation)) return;
        dragScrolls_ = true;
        if (auto* d = delegate()) d->scrollViewWillBeginDragging(*this);
    }
    // Works from the offset at the start of the drag, since the translation is a total. Adding to
    // the current offset would damp the overshoot again on each move: a finger 40 points past the
    // top edge gives -20, and at 60 points -30.
    Point proposed = dragStart_;
    if (scrollsHorizontally()) proposed.x -= translation.x;
    if (scrollsVertically()) proposed.y -= translation.y;
    applyOffset(rubberBand(proposed));
}

// Beyond the edges the content follows the finger at half speed (or not at all without
// bounces).
Point ScrollView::rubberBand(Point offset) const {
    Point clamped = clampOffset(offset);
    if (!bounces_) return clamped;
    return {clamped.x + (offset.x - clamped.x) * 0.5, clamped.y + (offset.y - clamped.y) * 0.5};
}

void ScrollView::dragEnded(Point fingerVelocity) {
    if (!dragging_) return;
    auto self = sharedSelf();
    // Observers first, still dragging: a refresh control may change the insets the content
    // settles into, and the settling below moves the content there.
    notify(Event::DidEndDragging);
    dragging_ = false;
    // Observers have heard of this drag's end, but the delegate was never told of its start, so it
    // gets no end either.
    if (!dragScrolls_) return;
    dragScrolls_ = false;
    // The content moves against the finger: a finger going up raises the offset. An axis that does
    // not scroll contributes no speed.
    Point velocity{scrollsHorizontally() ? -fingerVelocity.x : 0,
                   scrollsVertically() ? -fingerVelocity.y : 0};
    // Read after the observers have run, since they may have moved the content.
    Point offset = contentOffset();
    Motion motion = Motion::None;
    Point target = offset;
    if (paging_) {
        target = pageTarget(velocity);
        if (!(target == offset)) motion = Motion::Settling;
    } else if (!(clampOffset(offset) == offset)) {
        // Outside the range the content goes back to the edge, however fast the flick was.
        target = clampOffset(offset);
        motion = Motion::Settling;
    } else if (std::hypot(velocity.x, velocity.y) > kMinimumVelocity) {
        motion = Motion::Decelerating;
    }
    // The flag tells the delegate whether more movement follows. If none does, no deceleration
    // callbacks come.
    if (auto* d = delegate()) d->scrollViewDidEndDragging(*this, motion != Motion::None);
    if (motion == Motion::None) return;
    if (auto* d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    // Only Decelerating uses the velocity; Settling runs to its target in fixed time.
    velocity_ = velocity;
    startMotion(motion, target);
}

Point ScrollView::pageTarget(Point velocity) const {
    Rect b = bounds();
    Point o = contentOffset();
    auto axis = [](double offset, double page, double v, double lo, double hi) {
        if (page <= 0) return offset;
        double index = offset / page;
        // With pages of 320 and an offset of 400 the index is 1.25. A fast flick forward goes to
        // 640 and a fast one back to 320; a slow release takes the nearer page, 320.
        double target = v > kPageVelocity    ? std::ceil(index)
                        : v < -kPageVelocity ? std::floor(index)
                                             : std::round(index);
        return clampValue(target * page, lo, hi);
    };
    Point lo = minimumOffset(), hi = maximumOffset();
    return {axis(o.x, b.width(), velocity.x, lo.x, hi.x), axis(o.y, b.height(), velocity.y, lo.y, hi.y)};
}

bool ScrollView::shouldBeginDrag(Point translation) const {
    // The larger component decides, and an exact diagonal counts as vertical.
    const bool sideways = std::fabs(translation.x) > std::fabs(translation.y);
    return sideways ? scrollsHorizontally() : scrollsVertically();
}

// Returns true only when this touch stopped a glide or a settling. A scroll animation started by a
// call runs on and is ended only if a drag begins.
bool ScrollView::touchDown(Point windowPoint) {
    dragOrigin_ = convertPointFrom(windowPoint, nullptr);
    // Gliding after a flick, or settling after a drag: the finger stops it where it is.
    if (motion_ != Motion::Decelerating && motion_ != Motion::Settling) return false;
    stopScrolling();
    return true;
}

void ScrollView::settle() {
    if (dragging_ || motion_ != Motion::None) return;
    const Point offset = contentOffset();
    // Zero velocity picks the nearest page; without paging the offset just returns into range.
    const Point target = paging_ ? pageTarget({0, 0}) : clampOffset(offset);
    if (!(target == offset)) startMotion(Motion::Settling, target);
}

void ScrollView::noteEnd() {
    // Half a point of tolerance absorbs rounding in the offset.
    if (scrollsVertically() && contentOffset().y >= maximumOffset().y - 0.5) notify(Event::ReachedEnd);
}

// Returns true when the step was used up here and false when a surrounding view may have it.
bool ScrollView::scrollByWheel(double dx, double dy) {
    if (!scrollEnabled_) return false;
    if (paging_) {
        // Sideways paging takes dx even if the view also scrolls vertically.
        const double along = scrollsHorizontally() ? dx : scrollsVertically() ? dy : 0;
        return along != 0 && turnPageByWheel(along);
    }
    const bool vertical = scrollsVertically() && dy != 0;
    const bool horizontal = scrollsHorizontally() && dx != 0;
    const Point was = contentOffset();
    Point o = was;
    if (horizontal) o.x += dx;
    if (vertical) o.y += dy;
    o = clampOffset(o);
    // Content too short to scroll is at its top too.
    const bool atStart = dy < 0 && o.y <= minimumOffset().y + 0.5;
    const bool atEnd = vertical && dy > 0 && o.y >= maximumOffset().y - 0.5;
    // A push against the end goes on although nothing moves, so a further notch at the bottom
    // reports ReachedEnd again and counts as used.
    if (o == was && !atEnd) {
        // Pushing against the top asks for what lies above, yet leaves the step to a view around.
        if (atStart) notify(Event::ReachedStart);
        return false;
    }
    stopScrolling();
    applyOffset(o);
    if (atEnd) noteEnd();
    if (atStart) notify(Event::ReachedStart);
    return true;
}

bool ScrollView::turnPageByWheel(double delta) {
    if (!paging_ || !scrollEnabled_) return false;
    // A notch of the wheel turns a page; a touchpad's small steps add up to one.
    constexpr double kWheelPerPage = 30;
    wheelTurn_.x += delta;
    // Steps of 12 turn the page on the third, when the sum reaches 36; the surplus is dropped.
    // Steps the other way cancel out, and a step that turns nothing is still used up.
    if (std::fabs(wheelTurn_.x) < kWheelPerPage) return true;
    const bool forward = wheelTurn_.x > 0;
    wheelTurn_ = {};
    turnPage(forward);
    return true;
}

bool ScrollView::turnPage(bool forward) {
    if (!paging_ || !scrollEnabled_) return false;
    const bool horizontal = scrollsHorizontally();
    const double page = horizontal ? bounds().width() : bounds().height();
    if (page <= 0) return false;
    // From where a turn already under way is going.
    const Point from = motion_ == Motion::None ? contentOffset() : animTo_;
    // Counts from the nearest whole page: from 330 with pages of 320, forward leads to 640 and
    // back to 0.
    const double at = std::round((horizontal ? from.x : from.y) / page);
    const Point lo = minimumOffset(), hi = maximumOffset();
    const double next =
        clampValue((at + (forward ? 1 : -1)) * page, horizontal ? lo.x : lo.y, horizontal ? hi.x : hi.y);
    const Point target = horizontal ? Point{next, from.y} : Point{from.x, next};
    // On the first or last page the clamp yields the starting place, which means there was nothing
    // to turn.
    if (target == from) return false;
    setContentOffset(target, true);
    return true;
}

void ScrollView::scrollToEdge(bool end) {
    if (!scrollEnabled_) return;
    stopScrolling();
    // Jumps without animation and keeps the horizontal position. The event below is sent even if
    // the content was already at the edge.
    applyOffset({contentOffset().x, end ? maximumOffset().y : minimumOffset().y});
    if (end)
        noteEnd();
    else
        notify(Event::ReachedStart);
}

bool ScrollView::scrollToTop() {
    if (!scrollsToTop_) return false;
    // The delegate can veto the scroll; without a delegate it is allowed.
    if (auto* d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
    setContentOffset({contentOffset().x, minimumOffset().y}, true);
    return true;
}

// Motion on the scheduler ---------------------------------------------------------------------

void ScrollView::startMotion(Motion motion, Point target) {
    motion_ = motion;
    animFrom_ = contentOffset();
    // Decelerating does not steer toward this point, but turnPage reads it as the destination of a
    // motion under way.
    animTo_ = target;
    // Both clocks start together, so the first tick measures only the time since the motion began.
    animStart_ = lastTick_ = core::Scheduler::nowMillis();
    animDuration_ = kAnimationMillis;
    startTimer();
}

namespace {
// Scroll views whose timer runs, changed only where a timer is created or dropped.
int moving = 0;
}  // namespace

int ScrollView::inMotion() {
    return moving;
}

void ScrollView::startTimer() {
    // A motion that follows another within tick, such as settling after an overshoot, keeps the
    // running timer and is counted once.
    if (timer_) return;
    ++moving;
    // The timer holds the view weakly, so a running motion does not keep it alive.
    auto weak = weakSelf<ScrollView>();
    timer_ = core::Timer::scheduled(std::chrono::milliseconds(static_cast<int>(kFrameMillis)), true, [weak] {
        if (auto v = weak.lock()) v->tick();
    });
}

void ScrollView::stopTimer() {
    // Makes a second call harmless; otherwise the count would drop twice for one timer.
    if (!timer_) return;
    --moving;
    timer_->invalidate();
    timer_.reset();
}

void ScrollView::stopScrolling() {
    // An interrupted motion ends silently: the delegate's end callbacks come from finishMotion
    // alone.
    if (motion_ == Motion::None) return;
    motion_ = Motion::None;
    stopTimer();
}

void ScrollView::tick() {
    // Keeps the view alive through the callbacks and the state changes that follow them.
    auto self = sharedSelf();
    long long now = core::Scheduler::nowMillis();
    double dt = static_cast<double>(now - lastTick_);
    lastTick_ = now;
    if (motion_ == Motion::Animating || motion_ == Motion::Settling) {
        // Progress follows the clock, not the number of ticks, so a late tick catches up. After
        // 150 of 300 ms, a move from 0 to 200 stands at 175.
        double t = animDuration_ > 0 ? std::min(1.0, (now - animStart_) / animDuration_) : 1;
        double e = easeOut(t);
        applyOffset(
            {animFrom_.x + (animTo_.x - animFrom_.x) * e, animFrom_.y + (animTo_.y - animFrom_.y) * e});
        if (t >= 1) finishMotion();
        return;
    }
    if (motion_ != Motion::Decelerating) return;
    Point o = contentOffset();
    // The velocity is per second and dt in milliseconds: 1000 points per second over 16 ms moves
    // 16 points.
    o.x += velocity_.x * dt / 1000;
    o.y += velocity_.y * dt / 1000;
    // The rate applies per millisecond, so the slowdown does not depend on how evenly the ticks
    // come. A rate of 0.998 would keep about 97 percent of the speed over 16 ms.
    double decay = std::pow(decelerationRate_, dt);
    velocity_ = {velocity_.x * decay, velocity_.y * decay};
    Point clamped = clampOffset(o);
    // A flick that carried the content to its end loads more, as a pull-up does.
    const bool reachedEnd = o.y > clamped.y;
    if (!(clamped == o)) {
        if (bounces_) {
            // Past an edge: overshoot a little, then settle back on the edge.
            applyOffset(rubberBand(o));
            startMotion(Motion::Settling, clamped);
            // Sent after settling has begun, so an observer that scrolls elsewhere replaces that
            // motion instead of being overwritten by it.
            if (reachedEnd) notify(Event::ReachedEnd);
            return;
        }
        // Without bounces only the blocked axis loses its speed; the other glides on.
        if (clamped.x != o.x) velocity_.x = 0;
        if (clamped.y != o.y) velocity_.y = 0;
        o = clamped;
    }
    applyOffset(o);
    if (std::hypot(velocity_.x, velocity_.y) < kMinimumVelocity) finishMotion();
    // Comes last, so an observer that starts a new scroll does not have it ended by finishMotion.
    if (reachedEnd) notify(Event::ReachedEnd);
}

void ScrollView::finishMotion() {
    Motion was = motion_;
    // Cleared before the delegate is called: a delegate that starts the next scroll from its
    // callback finds the view at rest, and its new motion stays.
    motion_ = Motion::None;
    stopTimer();
    auto* d = delegate();
    if (!d) return;
    if (was == Motion::Animating)
        d->scrollViewDidEndScrollingAnimation(*this);
    else if (was != Motion::None)
        d->scrollViewDidEndDecelerating(*this);
}

// Zooming ---------------------------------------------------------------------------------------

void ScrollView::setZoomScale(double scale, bool animated) {
    // The delegate names the view to zoom; without one nothing changes, the scale included.
    View* zoomView = delegate() ? delegate()->viewForZooming(*this) : nullptr;
    if (!zoomView) return;
    // A maximum below the minimum is raised to it, so the minimum wins.
    scale = clampValue(scale, minZoom_, std::max(minZoom_, maxZoom_));
    Rect b = zoomView->bounds();
    auto apply = [zoomView, scale, b] {
        zoomView->setTransform(AffineTransform::scale(scale, scale));
        // Scaling works around the center, so the center moves to keep the top left corner at the
        // content's origin. A view 100 wide at scale 2 gets its center at 100 and spans 0 to 200.
        zoomView->setCenter({b.width() * scale / 2, b.height() * scale / 2});
    };
    if (animated)
        ui::animate(kAnimationMillis / 1000, apply);
    else
        apply();
    // Scale and content size take their final values at once, even while the view still animates
    // towards them.
    zoom_ = scale;
    setContentSize({b.width() * scale, b.height() * scale});
    // Zooming out shrinks the range, which can leave the old offset beyond the end.
    Point clamped = clampOffset(contentOffset());
    if (!(clamped == contentOffset())) applyOffset(clamped);
    if (auto* d = delegate()) {
        d->scrollViewDidZoom(*this);
        d->scrollViewDidEndZooming(*this, zoomView, scale);
    }
}

void ScrollView::zoomToRect(Rect rect, bool animated) {
    if (rect.isEmpty()) return;
    Rect b = bounds();
    // The smaller ratio makes the whole rect fit: 100 by 200 in a view of 300 by 400 gives 2, not
    // 3.
    setZoomScale(std::min(b.width() / rect.width(), b.height() / rect.height()), animated);
    // Uses the scale really in force, which the limits may have changed, and puts the middle of
    // the rect in the middle of the view.
    Point target{rect.midX() * zoom_ - b.width() / 2, rect.midY() * zoom_ - b.height() / 2};
    applyOffset(clampOffset(target));
}

// Refresh controls ------------------------------------------------------------------------------

void ScrollView::setRefreshHeader(std::shared_ptr<RefreshHeader> header) {
    // The old header leaves before the new one takes its place, so two are never shown. Passing
    // null just removes it.
    if (header_) header_->removeFromSuperview();
    header_ = std::move(header);
    // Index 0 places it behind the other subviews, so rows cover it where they overlap.
    if (header_) insertSubview(header_, 0);
}

void ScrollView::setRefreshFooter(std::shared_ptr<RefreshFooter> footer) {
    if (footer_) footer_->removeFromSuperview();
    footer_ = std::move(footer);
    if (footer_) insertSubview(footer_, 0);
}

}  // namespace ui
