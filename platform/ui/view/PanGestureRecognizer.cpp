/*
 * Keeps the touch in window coordinates and converts only when asked, so the same drag can be read
 * in different views. Each move shifts the current point and time into the previous ones.
 * Translation runs from a movable origin to the current point, while velocity covers just the last
 * move.
 */
#include "platform/ui/view/PanGestureRecognizer.h"

#include <cmath>

#include "platform/core/Scheduler.h"
#include "platform/ui/view/View.h"

namespace ui {

namespace {
// A window-space vector in a view's coordinates (differences of converted points).
Point vectorIn(const View* view, Point from, Point to) {
    if (!view) return {to.x - from.x, to.y - from.y};
    // Subtracting two converted points cancels the view's offset and leaves its scale and
    // rotation: in a view scaled by 2, a window move of 10 points reads as 5.
    Point a = view->convertPointFrom(from, nullptr);
    Point b = view->convertPointFrom(to, nullptr);
    return {b.x - a.x, b.y - a.y};
}
}  // namespace

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorIn(view, origin_, current_);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // Move the origin so that the current point lies `translation` away from it.
    if (!view) {
        // The Possible state measures its 10 points from this same origin.
        origin_ = {current_.x - translation.x, current_.y - translation.y};
        return;
    }
    Point here = view->convertPointFrom(current_, nullptr);
    origin_ = view->convertPoint({here.x - translation.x, here.y - translation.y}, nullptr);
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    long long dt = currentMs_ - previousMs_;
    if (dt <= 0) return {};
    Point d = vectorIn(view, previous_, current_);
    // Milliseconds to seconds: 6 points in 12 ms give 500 points per second.
    return {d.x * 1000.0 / double(dt), d.y * 1000.0 / double(dt)};
}

void PanGestureRecognizer::touchesBegan(Point windowPoint) {
    GestureRecognizer::touchesBegan(windowPoint);
    origin_ = previous_ = current_ = windowPoint;
    previousMs_ = currentMs_ = core::Scheduler::nowMillis();
}

void PanGestureRecognizer::touchesMoved(Point windowPoint) {
    GestureRecognizer::touchesMoved(windowPoint);
    // The shift must come before current_ is overwritten, or velocity would be zero.
    previous_ = current_;
    previousMs_ = currentMs_;
    current_ = windowPoint;
    currentMs_ = core::Scheduler::nowMillis();
    if (state() == GestureState::Possible) {
        if (std::hypot(current_.x - origin_.x, current_.y - origin_.y) >= kHysteresis)
            setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(Point windowPoint) {
    GestureRecognizer::touchesEnded(windowPoint);
    // The end point is not stored, so translation and velocity still describe the last move.
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

}  // namespace ui
