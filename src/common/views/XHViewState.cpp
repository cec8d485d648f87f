/*
 * Keeps where views stood in one process-wide table keyed by the view's address, so a record
 * outlives its view unless forgetView is called. Asking for an unknown view adds a blank record.
 */
#include "src/common/views/XHViewState.h"

#include <map>

namespace {

std::map<const ui::View*, XHViewState>& records() {
    static std::map<const ui::View*, XHViewState> all;
    return all;
}

}  // namespace

XHViewState& XHViewState::viewStateForView(const ui::View& view) {
    return records()[&view];
}

void XHViewState::forgetView(const ui::View& view) {
    records().erase(&view);
}

std::size_t XHViewState::recordCount() {
    return records().size();
}

void XHViewState::setStateWithView(ui::View& view) {
    const ui::AffineTransform t = view.transform();
    // With a scale or rotation in force, frame() would give the transformed box, so the transform
    // is lifted while reading and put back last.
    view.setTransform(ui::AffineTransform());
    superview = view.superview() ? view.superview()->shared_from_this() : nullptr;
    frame = view.frame();
    transform = t;
    userInteratctionEnabled = view.isUserInteractionEnabled();
    view.setTransform(t);
}
