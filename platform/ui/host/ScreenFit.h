#pragma once

#include "platform/ui/base/Geometry.h"

namespace ui {

// How the phone's screen sits in a window of any size: scaled to fit whole, keeping its
// aspect, and centred; the rest of the window is free space around it. Window coordinates are
// the window's own (device-independent) pixels.
struct ScreenFit {
    Size screen;
    Size window;

    // Window pixels per point.
    double scale() const;
    // The screen's rectangle in the window.
    Rect screenRect() const;
    // A window position in the screen's points (outside the screen too).
    Point toScreen(Point windowPoint) const;
    // A rectangle in the screen's points, in window pixels.
    Rect toWindow(Rect screenRect) const;
    bool containsWindowPoint(Point windowPoint) const { return screenRect().contains(windowPoint); }
};

}  // namespace ui
