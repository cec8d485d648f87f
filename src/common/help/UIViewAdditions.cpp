#include "src/common/help/UIViewAdditions.h"

#include <algorithm>
#include <numbers>

#include "platform/ui/lists/ScrollView.h"

using ui::Point;
using ui::Rect;
using ui::Size;
using ui::View;

double UIViewAdditions::left(const View& v) {
    return v.frame().x();
}
double UIViewAdditions::top(const View& v) {
    return v.frame().y();
}
double UIViewAdditions::right(const View& v) {
    return v.frame().maxX();
}
double UIViewAdditions::bottom(const View& v) {
    return v.frame().maxY();
}
double UIViewAdditions::width(const View& v) {
    return v.frame().width();
}
double UIViewAdditions::height(const View& v) {
    return v.frame().height();
}
double UIViewAdditions::centerX(const View& v) {
    return v.center().x;
}
double UIViewAdditions::centerY(const View& v) {
    return v.center().y;
}
Point UIViewAdditions::origin(const View& v) {
    return v.frame().origin;
}
Size UIViewAdditions::size(const View& v) {
    return v.frame().size;
}

void UIViewAdditions::setOrigin(View& v, Point origin) {
    v.setFrame(Rect(origin, v.frame().size));
}
void UIViewAdditions::setSize(View& v, Size size) {
    v.setFrame(Rect(v.frame().origin, size));
}
void UIViewAdditions::setLeft(View& v, double x) {
    setOrigin(v, {x, top(v)});
}
void UIViewAdditions::setTop(View& v, double y) {
    setOrigin(v, {left(v), y});
}
void UIViewAdditions::setRight(View& v, double x) {
    setLeft(v, x - width(v));
}
void UIViewAdditions::setBottom(View& v, double y) {
    setTop(v, y - height(v));
}
void UIViewAdditions::setWidth(View& v, double w) {
    setSize(v, {w, height(v)});
}
void UIViewAdditions::setHeight(View& v, double h) {
    setSize(v, {width(v), h});
}
void UIViewAdditions::plusLeft(View& v, double dx) {
    setLeft(v, left(v) + dx);
}
void UIViewAdditions::plusTop(View& v, double dy) {
    setTop(v, top(v) + dy);
}
void UIViewAdditions::plusWidth(View& v, double dw) {
    setWidth(v, width(v) + dw);
}
void UIViewAdditions::plusHeight(View& v, double dh) {
    setHeight(v, height(v) + dh);
}
void UIViewAdditions::setCenterX(View& v, double x) {
    v.setCenter({x, v.center().y});
}
void UIViewAdditions::setCenterY(View& v, double y) {
    v.setCenter({v.center().x, y});
}

namespace {

// Walks the view and its superviews, adding each one's origin and, when asked, taking off the
// content offset of the scroll views on the way.
Point chainOrigin(const View& v, bool lessScrollOffsets) {
    Point sum;
    for (const View* p = &v; p; p = p->superview()) {
        sum.x += p->frame().x();
        sum.y += p->frame().y();
        if (lessScrollOffsets)
            if (auto* scroll = dynamic_cast<const ui::ScrollView*>(p)) {
                sum.x -= scroll->contentOffset().x;
                sum.y -= scroll->contentOffset().y;
            }
    }
    return sum;
}

}  // namespace

double UIViewAdditions::ttScreenX(const View& v) {
    return chainOrigin(v, false).x;
}
double UIViewAdditions::ttScreenY(const View& v) {
    return chainOrigin(v, false).y;
}
double UIViewAdditions::screenViewX(const View& v) {
    return chainOrigin(v, true).x;
}
double UIViewAdditions::screenViewY(const View& v) {
    return chainOrigin(v, true).y;
}

Rect UIViewAdditions::screenFrame(const View& v) {
    Point o = chainOrigin(v, true);
    return Rect(o.x, o.y, width(v), height(v));
}

bool UIViewAdditions::containsSubView(const View& v, const View* subview) {
    return std::any_of(v.subviews().begin(), v.subviews().end(),
                       [&](const ui::ViewPtr& s) { return s.get() == subview; });
}

ui::ViewPtr UIViewAdditions::viewWithFrame(Rect frame) {
    return View::create(frame);
}

ui::AffineTransform UIViewAdditions::transformForOrientation(int orientation) {
    switch (orientation) {
        case 2:
            return ui::AffineTransform::rotation(-std::numbers::pi);
        case 3:
            return ui::AffineTransform::rotation(std::numbers::pi / 2);
        case 4:
            return ui::AffineTransform::rotation(-std::numbers::pi / 2);
        default:
            return ui::AffineTransform::identity();
    }
}

int UIViewAdditions::currentOrientation() {
    return 1;
}

int UIViewAdditions::resetOrientation(View& v) {
    int orientation = currentOrientation();
    // Upside down turns by +pi here, not -pi: the same picture, as the phone did it.
    v.setTransform(orientation == 2 ? ui::AffineTransform::rotation(std::numbers::pi)
                                    : transformForOrientation(orientation));
    return orientation;
}

void UIViewAdditions::removeAllSubviews(View& v) {
    removeAllSubviewsExceptViews(v, {});
}

void UIViewAdditions::removeAllSubviewsExcept(View& v, const View* keep) {
    removeAllSubviewsExceptViews(v, {keep});
}

void UIViewAdditions::removeAllSubviewsExceptViews(View& v, const std::vector<const View*>& keep) {
    auto subviews = v.subviews();  // a copy: removing edits the list
    for (const auto& s : subviews)
        if (std::find(keep.begin(), keep.end(), s.get()) == keep.end()) s->removeFromSuperview();
}

void UIViewAdditions::setScaleX(View& v, float sx, float sy) {
    v.setTransform(ui::AffineTransform::scale(sx, sy));
}
