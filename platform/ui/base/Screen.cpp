/*
 * Keeps the bounds and scale in file-level variables that each setter replaces.
 */
#include "platform/ui/base/Screen.h"

namespace ui {

namespace {
Rect screenBounds(0, 0, 320, 568);
double screenScale = 2;
}  // namespace

Rect Screen::bounds() {
    return screenBounds;
}
void Screen::setBounds(Rect bounds) {
    screenBounds = bounds;
}
double Screen::scale() {
    return screenScale;
}
void Screen::setScale(double scale) {
    // Zero, negative or NaN falls back to 1.
    screenScale = scale > 0 ? scale : 1;
}

}  // namespace ui
