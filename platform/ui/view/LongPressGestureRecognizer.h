#pragma once

#include <memory>

#include "platform/ui/view/GestureRecognizer.h"

namespace core {
class Timer;
}

namespace ui {

// Begins when a touch stays down (within 10 points) for the minimum duration, measured on the
// scheduler; then changes with each move and ends when the touch ends.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    std::string className() const override { return "LongPressGestureRecognizer"; }

    double minimumPressDuration() const { return minimumDuration_; }
    void setMinimumPressDuration(double seconds) { minimumDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    // Recognises at once, without waiting out the duration (a right-click); false when it
    // could not begin.
    bool recognizeNow();

    void touchesBegan(Point windowPoint) override;
    void touchesMoved(Point windowPoint) override;
    void touchesEnded(Point windowPoint) override;
    void touchesCancelled() override;
    void reset() override;

  private:
    void stopTimer();

    double minimumDuration_ = 0.5;
    double allowableMovement_ = 10;
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace ui
