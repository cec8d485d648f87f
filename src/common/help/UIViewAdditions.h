#pragma once

#include "platform/ui/view/View.h"

// Frame arithmetic and subview housekeeping on any view (points, double precision).
class UIViewAdditions {
  public:
    static double left(const ui::View& v);
    static void setLeft(ui::View& v, double x);
    static double top(const ui::View& v);
    static void setTop(ui::View& v, double y);
    static double right(const ui::View& v);
    // Moves the view so that its right edge is at x (width kept).
    static void setRight(ui::View& v, double x);
    static double bottom(const ui::View& v);
    static double width(const ui::View& v);
    static void setWidth(ui::View& v, double width);
    static double height(const ui::View& v);
    static void setHeight(ui::View& v, double height);
    static void setCenterX(ui::View& v, double x);
    static void setCenterY(ui::View& v, double y);
    static void setOrigin(ui::View& v, ui::Point origin);
    static ui::Size size(const ui::View& v);
    static void setSize(ui::View& v, ui::Size size);

    // This edition always runs upright.
    static int currentOrientation();

    static void removeAllSubviews(ui::View& v);
};
