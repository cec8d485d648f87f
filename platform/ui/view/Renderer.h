#pragma once

#include <QImage>

#include "platform/ui/base/Geometry.h"

class QPainter;

namespace ui {

class View;

// Paints a view tree with QPainter: for each visible view its transform, opacity, background
// (with corner radius), content, clipping of subviews when it clips, subviews, then border.
// Animating views are drawn at their in-between values. Layout runs first.
class Renderer {
  public:
    // Paints the view with its frame's origin at the painter's origin.
    static void render(View& view, QPainter& painter);
    // The view painted into a transparent image of size points × scale pixels.
    static QImage renderToImage(View& view, Size points, double scale);
};

}  // namespace ui
