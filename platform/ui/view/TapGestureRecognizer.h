#pragma once

#include "platform/ui/view/GestureRecognizer.h"

namespace ui {

// Recognises when the required number of taps ends, each within 10 points of where it went
// down and the next one starting within 350 ms of the last.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "TapGestureRecognizer"; }

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int n) { tapsRequired_ = n < 1 ? 1 : n; }

    static constexpr double kAllowableMovement = 10;
    static constexpr long long kMultiTapIntervalMs = 350;

    void touchesBegan(Point windowPoint) override;
    void touchesMoved(Point windowPoint) override;
    void touchesEnded(Point windowPoint) override;
    void reset() override;

  private:
    int tapsRequired_ = 1;
    int taps_ = 0;
    long long lastTapEnd_ = 0;
};

}  // namespace ui
