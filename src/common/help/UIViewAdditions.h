#pragma once

#include <typeinfo>
#include <vector>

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
    static void setBottom(ui::View& v, double y);
    static double width(const ui::View& v);
    static void setWidth(ui::View& v, double width);
    static double height(const ui::View& v);
    static void setHeight(ui::View& v, double height);
    static void plusLeft(ui::View& v, double dx);
    static void plusTop(ui::View& v, double dy);
    static void plusWidth(ui::View& v, double dw);
    static void plusHeight(ui::View& v, double dh);
    static double centerX(const ui::View& v);
    static void setCenterX(ui::View& v, double x);
    static double centerY(const ui::View& v);
    static void setCenterY(ui::View& v, double y);
    static ui::Point origin(const ui::View& v);
    static void setOrigin(ui::View& v, ui::Point origin);
    static ui::Size size(const ui::View& v);
    static void setSize(ui::View& v, ui::Size size);

    // Sums of left (top) over the view and all its superviews, the window included.
    static double ttScreenX(const ui::View& v);
    static double ttScreenY(const ui::View& v);
    // The same, less the content offset of every scroll view on that chain (the view included).
    static double screenViewX(const ui::View& v);
    static double screenViewY(const ui::View& v);
    static ui::Rect screenFrame(const ui::View& v);

    static bool containsSubView(const ui::View& v, const ui::View* subview);
    // Exactly that class: subclasses do not count.
    template <typename T>
    static bool containsSubViewOfClassType(const ui::View& v) {
        for (const auto& s : v.subviews())
            if (typeid(*s) == typeid(T)) return true;
        return false;
    }
    static ui::ViewPtr viewWithFrame(ui::Rect frame);

    // Interface orientations as the phone numbered them: 1 portrait, 2 upside down,
    // 3 landscape left, 4 landscape right.
    static ui::AffineTransform transformForOrientation(int orientation);
    // This edition always runs upright.
    static int currentOrientation();
    static int resetOrientation(ui::View& v);

    static void removeAllSubviews(ui::View& v);
    static void removeAllSubviewsExcept(ui::View& v, const ui::View* keep);
    static void removeAllSubviewsExceptViews(ui::View& v, const std::vector<const ui::View*>& keep);
    static void setScaleX(ui::View& v, float sx, float sy);
};
