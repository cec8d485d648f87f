/*
 * Draws a view tree depth first on one shared painter. The entry point lays out the tree, notes an
 * existing clip in device coordinates and moves the frame's origin to the painter's; the recursion
 * then sets up each view's coordinates between a save and a restore. A view that misses the clip
 * skips its own painting, but its subviews are still visited unless it clips them.
 */
#include "platform/ui/view/Renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/ui/view/Animation.h"
#include "platform/ui/view/View.h"

namespace ui {

namespace {

QColor qcolor(Color c) {
    return QColor::fromRgba(c.argb32());
}

// The part of the device to paint, in device coordinates (untransformed):
// views wholly outside it are not drawn.
struct Target {
    QRectF clip;
    bool clipped = false;
    // Uses the painter's current transform, so the view's own must already be applied. A rotated
    // box is tested by its bounding rectangle, which can let a view through needlessly but does
    // not drop a visible one.
    bool reaches(const QPainter& p, const QRectF& box) const {
        return !clipped || p.transform().mapRect(box).intersects(clip);
    }
};

void drawView(View& view, QPainter& p, const Target& target) {
    Presentation pr = Animator::presentation(view);
    if (view.isHidden() || pr.alpha <= 0) return;
    p.save();
    // The transform works about the view's centre: move there, transform, then step back by half
    // the size. Taking off the bounds origin scrolls: with a bounds y of 50, content at y 50 lands
    // on the top edge.
    p.translate(pr.center.x, pr.center.y);
    const AffineTransform& t = pr.transform;
    if (!t.isIdentity()) p.setWorldTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
    Rect b = pr.bounds;
    p.translate(-b.width() / 2 - b.x(), -b.height() / 2 - b.y());
    // Opacity multiplies down the tree: 0.5 inside 0.5 paints at 0.25.
    p.setOpacity(p.opacity() * pr.alpha);

    QRectF box(b.x(), b.y(), b.width(), b.height());
    if (view.clipsToBounds() && !target.reaches(p, box)) {
        p.restore();
        return;
    }
    const Rect drawn = view.contentExtent().united(b);
    const bool visible = target.reaches(p, QRectF(drawn.x(), drawn.y(), drawn.width(), drawn.height()));
    // A 100 × 40 view with a radius of 30 gets 20, half its shorter side.
    double radius = std::min(view.cornerRadius(), std::min(b.width(), b.height()) / 2);
    QPainterPath shape;
    if (radius > 0) shape.addRoundedRect(box, radius, radius);

    // Square corners take the rectangle paths: a clip path costs a mask per view.
    if (auto bg = view.backgroundColor(); visible && bg && !bg->isClear()) {
        if (radius > 0)
            p.fillPath(shape, qcolor(*bg));
        else
            p.fillRect(box, qcolor(*bg));
    }
    // This inner save holds the clip, so the hover shade and border below are drawn without it.
    p.save();
    if (view.clipsToBounds()) {
        if (radius > 0)
            p.setClipPath(shape, Qt::IntersectClip);
        else
            p.setClipRect(box, Qt::IntersectClip);
    }
    if (visible) view.drawContent(p);
    for (const auto& sub : std::vector<ViewPtr>(view.subviews())) drawView(*sub, p, target);
    p.restore();
    if (visible && view.isHovered()) {
        const QColor shade(0, 0, 0, 20);
        if (radius > 0)
            p.fillPath(shape, shade);
        else
            p.fillRect(box, shade);
    }

    if (visible && view.borderWidth() > 0 && !view.borderColor().isClear()) {
        // The border lies inside the bounds, as the phone draws it.
        double w = view.borderWidth();
        // A pen is centred on its line, hence the inset by half its width: a border of 4 moves in
        // by 2 and a radius of 10 becomes 8.
        QRectF inner = box.adjusted(w / 2, w / 2, -w / 2, -w / 2);
        double r = std::max(0.0, radius - w / 2);
        QPen pen(qcolor(view.borderColor()), w);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (r > 0)
            p.drawRoundedRect(inner, r, r);
        else
            p.drawRect(inner);
    }
    p.restore();
}

}  // namespace

void Renderer::render(View& view, QPainter& painter) {
    view.layoutIfNeeded();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Target target;
    if (painter.hasClipping()) {
        // The clip's bounds come in logical coordinates; mapped to the device, they stay valid
        // while the recursion changes the transform.
        target.clip = painter.transform().mapRect(painter.clipBoundingRect());
        target.clipped = true;
    }
    Rect f = view.frame();
    painter.translate(-f.x(), -f.y());
    drawView(view, painter, target);
    painter.restore();
}

QImage Renderer::renderToImage(View& view, Size points, double scale) {
    if (scale <= 0) scale = 1;
    // Rounding up keeps a partial last pixel: 10.5 points at scale 1.5 make 16 pixels. At least 1,
    // since a painter cannot begin on an empty image.
    int w = std::max(1, static_cast<int>(std::ceil(points.width * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(points.height * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    render(view, painter);
    painter.end();
    return image;
}

}  // namespace ui
