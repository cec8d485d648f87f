#pragma once

#include "platform/ui/view/GestureRecognizer.h"

namespace ui {

// Begins once the touch has moved 10 points from where it went down, changes with each move,
// ends with the touch. Translation is measured from the touch-down point.
class PanGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PanGestureRecognizer"; }

    static constexpr double kHysteresis = 10;

    // The movement so far in a view's coordinates (null: the window).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second over the last move, in a view's coordinates; zero when no time passed.
    Point velocityInView(const View* view) const;

    void touchesBegan(Point windowPoint) override;
    void touchesMoved(Point windowPoint) override;
    void touchesEnded(Point windowPoint) override;

  private:
    Point origin_;
    Point previous_;
    Point current_;
    long long previousMs_ = 0;
    long long currentMs_ = 0;
};

}  // namespace ui
