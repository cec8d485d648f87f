/*
 * Reads and edits view geometry through the frame. The edge setters go through setOrigin or
 * setSize, which rebuild the frame and keep its other half, while the two centre setters use
 * setCenter. They work from the frame as it is at the call, so order matters: set the width before
 * the right edge.
 */
#include "src/common/help/UIViewAdditions.h"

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
    // Right edge 300 with width 80 puts the left edge at 220.
    setLeft(v, x - width(v));
}
void UIViewAdditions::setWidth(View& v, double w) {
    // The origin stays, so a new width moves the right edge; call setRight again afterwards to
    // keep that edge in place.
    setSize(v, {w, height(v)});
}
void UIViewAdditions::setHeight(View& v, double h) {
    setSize(v, {width(v), h});
}
void UIViewAdditions::setCenterX(View& v, double x) {
    // The centre is set as a point, so the current y is passed back to keep the view at its
    // height.
    v.setCenter({x, v.center().y});
}
void UIViewAdditions::setCenterY(View& v, double y) {
    v.setCenter({v.center().x, y});
}

int UIViewAdditions::currentOrientation() {
    return 1;
}

void UIViewAdditions::removeAllSubviews(View& v) {
    auto subviews = v.subviews();  // a copy: removing edits the list
    for (const auto& s : subviews) s->removeFromSuperview();
}
