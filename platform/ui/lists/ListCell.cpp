#include "platform/ui/lists/ListCell.h"

namespace ui {

ListCellHost* ListCell::cellHost() const {
    // A cell the list has let go of (reused elsewhere, or the list gone) has no host.
    auto list = list_.lock();
    return list && superview() == list.get() ? host_ : nullptr;
}

void ListCell::setCellHost(ListCellHost* host, View& list) {
    host_ = host;
    list_ = list.weakSelf();
}

void ListCell::touchesBegan(Point p) {
    if (auto* host = cellHost())
        host->cellTouchBegan(*this);
    else
        View::touchesBegan(p);
}

void ListCell::touchesMoved(Point p) {
    if (!cellHost()) View::touchesMoved(p);
}

void ListCell::touchesEnded(Point p) {
    if (auto* host = cellHost())
        host->cellTouchEnded(*this);
    else
        View::touchesEnded(p);
}

void ListCell::touchesCancelled() {
    if (auto* host = cellHost())
        host->cellTouchCancelled(*this);
    else
        View::touchesCancelled();
}

}  // namespace ui
