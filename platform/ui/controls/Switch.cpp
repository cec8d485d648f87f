/*
 * Keeps an on/off state, paints it as a sliding thumb on a rounded track, and flips it when a
 * tracked touch ends inside.
 */
#include "platform/ui/controls/Switch.h"

#include <QPainter>

namespace ui {

Switch::Switch() : Control(Rect(0, 0, kSize.width, kSize.height)) {}

// Takes the origin alone; the size asked for is replaced by kSize.
Switch::Switch(Rect frame) : Control(Rect(frame.origin, kSize)) {}

void Switch::setOn(bool on, bool) {
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::touchesEnded(Point p) {
    // Decided before the base class handles the release, so nothing it does to the tracking can
    // alter the answer.
    bool flip = isTracking() && isInsideTrackingArea(p);
    Control::touchesEnded(p);
    if (!flip) return;
    on_ = !on_;
    setNeedsDisplay();
    sendActions(ControlEventValueChanged);
}

void Switch::drawContent(QPainter& painter) const {
    Rect b = bounds();
    double h = kSize.height, w = kSize.width;
    QRectF track(b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(on_ ? Qt::NoPen : QPen(QColor(229, 229, 229), 1.5));
    painter.setBrush(on_ ? QColor::fromRgba(onTint_.argb32()) : QColor(Qt::white));
    painter.drawRoundedRect(track, h / 2, h / 2);
    double d = h - 3;
    // The thumb is 28 across with a margin of 1.5, so its left edge lies 1.5 into the track when
    // off and 21.5 when on.
    QRectF thumb(on_ ? track.right() - d - 1.5 : track.left() + 1.5, track.top() + 1.5, d, d);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(QColor::fromRgba(thumbTint_.argb32()));
    painter.drawEllipse(thumb);
    painter.restore();
}

}  // namespace ui
