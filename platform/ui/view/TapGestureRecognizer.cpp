/*
 * Counts taps over successive touches: one that ends while still Possible adds a tap, and the
 * required count ends the gesture. A long pause, too much movement or a reset clears the count.
 */
#include "platform/ui/view/TapGestureRecognizer.h"

#include <cmath>

#include "platform/core/Scheduler.h"

namespace ui {

void TapGestureRecognizer::touchesBegan(Point windowPoint) {
    GestureRecognizer::touchesBegan(windowPoint);
    // Timed from the last tap's end to this touch down; exactly 350 ms still counts.
    if (taps_ > 0 && core::Scheduler::nowMillis() - lastTapEnd_ > kMultiTapIntervalMs) taps_ = 0;
}

void TapGestureRecognizer::touchesMoved(Point windowPoint) {
    GestureRecognizer::touchesMoved(windowPoint);
    Point s = startLocation();
    if (state() == GestureState::Possible &&
        std::hypot(windowPoint.x - s.x, windowPoint.y - s.y) > kAllowableMovement) {
        taps_ = 0;
        setState(GestureState::Failed);
    }
}

void TapGestureRecognizer::touchesEnded(Point windowPoint) {
    GestureRecognizer::touchesEnded(windowPoint);
    if (state() != GestureState::Possible) return;
    if (++taps_ >= tapsRequired_) {
        taps_ = 0;
        setState(GestureState::Ended);
    } else {
        lastTapEnd_ = core::Scheduler::nowMillis();
    }
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    taps_ = 0;
}

}  // namespace ui
