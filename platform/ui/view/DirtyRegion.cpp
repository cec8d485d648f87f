/*
 * Collects damaged rects, each cut to the whole area, until one of them covers it or the list
 * grows too long. The all_ flag then stands in for the list, so the two are never in use together.
 */
#include "platform/ui/view/DirtyRegion.h"

#include <algorithm>

namespace ui {

void DirtyRegion::setWhole(Rect whole) {
    if (whole == whole_) return;
    whole_ = whole;
    addAll();
}

void DirtyRegion::add(Rect rect) {
    if (all_) return;
    rect = rect.intersected(whole_);
    if (rect.isEmpty()) return;
    if (rect.contains(whole_)) {
        addAll();
        return;
    }
    for (const Rect& r : rects_)
        if (r.contains(rect)) return;
    // Rects inside the new one would only be painted twice.
    std::erase_if(rects_, [&](const Rect& r) { return rect.contains(r); });
    rects_.push_back(rect);
    if (rects_.size() <= kMaxRects) return;
    const Rect box = boundingRect();
    rects_.assign(1, box);
    if (box.contains(whole_)) addAll();
}

void DirtyRegion::addAll() {
    // With an empty area the flag stays false, so isEmpty() holds.
    all_ = !whole_.isEmpty();
    rects_.clear();
}

void DirtyRegion::clear() {
    all_ = false;
    rects_.clear();
}

std::vector<Rect> DirtyRegion::rects() const {
    if (all_) return {whole_};
    return rects_;
}

Rect DirtyRegion::boundingRect() const {
    if (all_) return whole_;
    Rect box;
    for (const Rect& r : rects_) box = box.united(r);
    return box;
}

}  // namespace ui
