/*
 * Fits the screen into the window with one scale and equal margins, which both mapping directions
 * share, so toScreen undoes toWindow.
 */
#include "platform/ui/host/ScreenFit.h"

#include <algorithm>

namespace ui {

double ScreenFit::scale() const {
    // An empty size gives 1, which keeps toScreen from dividing by zero.
    if (screen.width <= 0 || screen.height <= 0 || window.width <= 0 || window.height <= 0) return 1;
    // A 400x800 screen in an 800x1200 window gets min(2, 1.5) = 1.5.
    return std::min(window.width / screen.width, window.height / screen.height);
}

Rect ScreenFit::screenRect() const {
    const double k = scale();
    const double w = screen.width * k;
    const double h = screen.height * k;
    return Rect((window.width - w) / 2, (window.height - h) / 2, w, h);
}

Point ScreenFit::toScreen(Point p) const {
    const Rect r = screenRect();
    const double k = scale();
    return {(p.x - r.x()) / k, (p.y - r.y()) / k};
}

Rect ScreenFit::toWindow(Rect rect) const {
    const Rect r = screenRect();
    const double k = scale();
    return Rect(r.x() + rect.x() * k, r.y() + rect.y() * k, rect.width() * k, rect.height() * k);
}

}  // namespace ui
