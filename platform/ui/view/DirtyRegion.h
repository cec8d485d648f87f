#pragma once

#include <vector>

#include "platform/ui/base/Geometry.h"

namespace ui {

// The parts of a window that must be painted again, in window points. A few separate rects
// stay apart (a caret and a badge far from it repaint two small areas); past kMaxRects they
// merge into their bounding box. Everything is dirty once the rects cover the whole window.
class DirtyRegion {
  public:
    static constexpr std::size_t kMaxRects = 8;

    explicit DirtyRegion(Rect whole = {}) : whole_(whole) {}

    // The window's area; rects are cut to it.
    void setWhole(Rect whole);
    Rect whole() const { return whole_; }

    void add(Rect rect);
    void addAll();
    void clear();

    bool isEmpty() const { return !all_ && rects_.empty(); }
    bool isAll() const { return all_; }
    // Separate rects to paint (the whole area when everything is dirty).
    std::vector<Rect> rects() const;
    Rect boundingRect() const;

  private:
    Rect whole_;
    std::vector<Rect> rects_;
    bool all_ = false;
};

}  // namespace ui
