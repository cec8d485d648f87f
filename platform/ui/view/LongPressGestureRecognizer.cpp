/*
 * Turns a held touch into a gesture with a one-shot timer: its firing moves the state from
 * Possible to Began, unless too much movement, release, cancellation or a reset stops it first.
 * From then on moves report Changed and release reports Ended.
 */
#include "platform/ui/view/LongPressGestureRecognizer.h"

#include <cmath>

#include "platform/core/Scheduler.h"

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    stopTimer();
}

void LongPressGestureRecognizer::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void LongPressGestureRecognizer::touchesBegan(Point windowPoint) {
    GestureRecognizer::touchesBegan(windowPoint);
    stopTimer();
    // The callback touches this only after locking the weak pointer, which also keeps the
    // recogniser alive while its actions run.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    auto ms = std::chrono::milliseconds(std::llround(minimumDuration_ * 1000));
    timer_ = core::Timer::scheduled(ms, false, [this, weak] {
        auto self = weak.lock();
        if (!self) return;
        timer_.reset();
        if (state() == GestureState::Possible) setState(GestureState::Began);
    });
}

bool LongPressGestureRecognizer::recognizeNow() {
    if (state() != GestureState::Possible) return false;
    stopTimer();
    setState(GestureState::Began);
    // setState may have refused and ended in Failed, so the result is read back.
    return state() == GestureState::Began;
}

void LongPressGestureRecognizer::touchesMoved(Point windowPoint) {
    GestureRecognizer::touchesMoved(windowPoint);
    if (state() == GestureState::Possible) {
        Point s = startLocation();
        // Measured in a straight line from the start: with the default of 10, a move by 6 and 8 is
        // exactly 10 and still allowed.
        if (std::hypot(windowPoint.x - s.x, windowPoint.y - s.y) > allowableMovement_) {
            stopTimer();
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(Point windowPoint) {
    GestureRecognizer::touchesEnded(windowPoint);
    stopTimer();
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void LongPressGestureRecognizer::touchesCancelled() {
    stopTimer();
    GestureRecognizer::touchesCancelled();
}

void LongPressGestureRecognizer::reset() {
    stopTimer();
    GestureRecognizer::reset();
}

}  // namespace ui
