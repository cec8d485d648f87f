/*
 * Overlap and bounding box of rectangles, and the inverse of an affine transform.
 */
#include "platform/ui/base/Geometry.h"

#include <algorithm>

namespace ui {

Rect Rect::intersected(const Rect& r) const {
    double x1 = std::max(minX(), r.minX());
    double y1 = std::max(minY(), r.minY());
    double x2 = std::min(maxX(), r.maxX());
    double y2 = std::min(maxY(), r.maxY());
    // Rectangles that only touch do not overlap: 0..10 and 10..20 give x1 = x2 = 10, and the
    // answer is the zero rectangle.
    if (x2 <= x1 || y2 <= y1) return Rect();
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

Rect Rect::united(const Rect& r) const {
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    double x1 = std::min(minX(), r.minX());
    double y1 = std::min(minY(), r.minY());
    double x2 = std::max(maxX(), r.maxX());
    double y2 = std::max(maxY(), r.maxY());
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

AffineTransform AffineTransform::inverted() const {
    double det = a * d - b * c;
    // A singular transform cannot be inverted; the phone answers it unchanged.
    if (det == 0) return *this;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset goes back through the inverted matrix: scale 2 with tx 10 gives ia 0.5 and tx -5.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

}  // namespace ui
