#pragma once

namespace benchsupport {

// Offsets of a scroll that runs down to the end in even steps and back up, over and over, so a
// benchmark of any length keeps moving through the whole list.
class BouncingScroll {
  public:
    BouncingScroll(double end, double step) : end_(end), step_(step) {}

    double next() {
        y_ += step_;
        if (y_ > end_ || y_ < 0) {
            step_ = -step_;
            y_ += 2 * step_;
        }
        return y_;
    }

  private:
    double end_;
    double step_;
    double y_ = 0;
};

}  // namespace benchsupport
