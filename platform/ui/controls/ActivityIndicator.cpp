/*
 * Paints twelve spokes around the centre of the bounds, fading away from a leading spoke that is
 * picked from the scheduler's clock at paint time. Starting and stopping set a flag and the
 * visibility and ask for a repaint; the drawing then reads the flag and the clock. The style gives
 * both the size and the colour.
 */
#include "platform/ui/controls/ActivityIndicator.h"

#include <QPainter>
#include <cmath>

#include "platform/core/Scheduler.h"

namespace ui {

namespace {
double sideOf(ActivityIndicatorStyle s) {
    return s == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}
Color colorOf(ActivityIndicatorStyle s) {
    return s == ActivityIndicatorStyle::Gray ? Color::gray() : Color::whiteColor();
}
}  // namespace

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style)
    : View(Rect(0, 0, sideOf(style), sideOf(style))), style_(style), color_(colorOf(style)) {
    setHidden(true);
    setUserInteractionEnabled(false);
}

// Overwrites a colour given through setColor, so a custom colour must be set after the style.
void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    color_ = colorOf(style);
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool v) {
    hidesWhenStopped_ = v;
    if (!animating_) setHidden(v);
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    setNeedsDisplay();
    if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicator::sizeThatFits(Size) const {
    return {sideOf(style_), sideOf(style_)};
}

void ActivityIndicator::drawContent(QPainter& painter) const {
    Rect b = bounds();
    double side = std::min(b.width(), b.height());
    constexpr int kSpokes = 12;
    // Each step lasts 83 ms, so a turn takes 12 * 83 = 996 ms. At 500 ms, 500 / 83 = 6 puts the
    // lead on spoke 6.
    int phase = animating_ ? static_cast<int>(core::Scheduler::nowMillis() / 83 % kSpokes) : 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(b.midX(), b.midY());
    QColor c = QColor::fromRgba(color_.argb32());
    for (int i = 0; i < kSpokes; ++i) {
        // Adding kSpokes keeps the remainder from going negative: phase 2 and spoke 5 give age 9,
        // so alpha is 1 - 0.7 * 9 / 12 = 0.475.
        int age = (phase - i + kSpokes) % kSpokes;
        c.setAlphaF(static_cast<float>(1.0 - 0.7 * age / kSpokes));
        painter.setPen(QPen(c, side / 10, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        painter.rotate(360.0 / kSpokes);
    }
    painter.restore();
}

}  // namespace ui
