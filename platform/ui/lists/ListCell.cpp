/*
 * Passes a cell's touches to its list, or to View when no list holds it. Each touch handler asks
 * cellHost() anew, so a cell removed in the middle of a touch falls back by itself.
 */
#include "platform/ui/lists/ListCell.h"

#include <cmath>
#include <utility>

namespace ui {

ListCellHost* ListCell::cellHost() const {
    // A cell the list has let go of (reused elsewhere, or the list gone) has no host.
    auto list = list_.lock();
    return list && superview() == list.get() ? host_ : nullptr;
}

// cellHost() vouches for the raw `host` by checking `list`, so the host must live as long as that
// view.
void ListCell::setCellHost(ListCellHost* host, View& list) {
    host_ = host;
    list_ = list.weakSelf();
}

void ListCell::touchesBegan(Point p) {
    // Kept in window points because the cell itself moves when the list scrolls.
    touchStart_ = convertPoint(p, nullptr);
    dragged_ = false;
    if (auto* host = cellHost())
        host->cellTouchBegan(*this);
    else
        View::touchesBegan(p);
}

void ListCell::touchesMoved(Point p) {
    auto* host = cellHost();
    if (!host) return View::touchesMoved(p);
    const Point at = convertPoint(p, nullptr);
    // A move of 6 across and 8 down is exactly 10 and already counts as a drag.
    if (dragged_ || std::hypot(at.x - touchStart_.x, at.y - touchStart_.y) < kDragDistance) return;
    dragged_ = true;
    host->cellTouchCancelled(*this);
}

void ListCell::touchesEnded(Point p) {
    if (auto* host = cellHost()) {
        // A drag was already reported as cancelled, so its end is swallowed and the flag cleared.
        if (!std::exchange(dragged_, false)) host->cellTouchEnded(*this);
    } else {
        View::touchesEnded(p);
    }
}

void ListCell::touchesCancelled() {
    if (auto* host = cellHost()) {
        if (!std::exchange(dragged_, false)) host->cellTouchCancelled(*this);
    } else {
        View::touchesCancelled();
    }
}

}  // namespace ui
