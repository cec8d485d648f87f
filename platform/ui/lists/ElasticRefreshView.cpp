/*
 * Turns scroll positions forwarded by the owner into a gap above the content, and a long enough
 * drag into a refresh. Each scroll resizes the view to that gap, and the drop is drawn from the
 * resulting height. Starting a refresh widens the list's top inset before telling the callback and
 * the delegate; endRefresh() takes the inset back. With no scroll view as superview, scroll events
 * are ignored.
 */
#include "platform/ui/lists/ElasticRefreshView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/ui/lists/ScrollView.h"

namespace ui {

namespace {

constexpr double kDropRadius = 14;
constexpr double kTopMargin = 6;

// fromRgba keeps the alpha, which the QColor constructor taking a QRgb would drop.
QColor qcolor(Color c) {
    return QColor::fromRgba(c.argb32());
}

}  // namespace

ElasticRefreshView::ElasticRefreshView() {
    setBackgroundColor(Color::clear());
    setAutoresizingMask(FlexibleWidth);
}

ScrollView* ElasticRefreshView::scroll() const {
    return dynamic_cast<ScrollView*>(superview());
}

void ElasticRefreshView::didMoveToSuperview() {
    if (auto* s = scroll()) setFrame(Rect(0, 0, s->bounds().width(), 0));
    setHidden(missWhenGoingBack_);
}

// The list rests at an offset of -upInset_: with an inset of 64, an offset of -64 gives 0 and -134
// gives 70. The result is negative once the list is scrolled up.
double ElasticRefreshView::pullDistance() const {
    auto* s = scroll();
    return s ? -(s->contentOffset().y + upInset_) : 0;
}

void ElasticRefreshView::scrollViewDidScroll() {
    auto* s = scroll();
    if (!s) return;
    double pull = pullDistance();
    // While refreshing, the gap stays at least 32 high, so the spinner keeps its room even if the
    // list is scrolled up.
    double gap = refreshing_ ? std::max(pull, kLoadingHeight) : pull;
    setFrame(Rect(0, -std::max(0.0, gap), s->bounds().width(), std::max(0.0, gap)));
    setNeedsDisplay();
    if (pull <= 0) {
        // Back up: the next pull may start a refresh again.
        firedThisPull_ = false;
        if (missWhenGoingBack_ && !refreshing_) setHidden(true);
        return;
    }
    setHidden(false);
    // firedThisPull_ matters when a refresh ends with the finger still down past 64: without it,
    // the next scroll of the same drag would start another.
    if (!refreshing_ && !firedThisPull_ && s->isDragging() && pull >= kBreakDistance) startRefresh();
}

void ElasticRefreshView::scrollViewDidEndDragging() {
    // A released list settles into the insets by itself; the next pull may fire again.
    firedThisPull_ = false;
}

void ElasticRefreshView::startRefresh() {
    auto* s = scroll();
    refreshing_ = true;
    firedThisPull_ = true;
    // A callback may drop the last outside reference to the view, so one is held until both have
    // run.
    auto self = sharedSelf();
    if (s) {
        EdgeInsets in = s->contentInset();
        in.top = upInset_ + kLoadingHeight;
        s->setContentInset(in);
    }
    if (onStartRefresh) onStartRefresh(*this);
    if (auto* d = delegate()) d->elasticRefreshStartRefresh(*this);
}

void ElasticRefreshView::endRefresh() {
    if (!refreshing_) return;
    refreshing_ = false;
    auto* s = scroll();
    if (!s) return;
    EdgeInsets in = s->contentInset();
    // The top returns to upInset_, not to a remembered value, so upInset_ has to match the list's
    // own top inset.
    in.top = upInset_;
    Point offset = s->contentOffset();
    Point target = s->clampedOffset(offset, in);
    if (!(target == offset) && !s->isDragging()) s->setContentOffset(target, true);
    s->setContentInset(in);
    setNeedsDisplay();
}

void ElasticRefreshView::drawContent(QPainter& painter) const {
    Rect b = bounds();
    if (b.height() <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    double cx = b.midX();
    double top = kTopMargin + kDropRadius;
    if (refreshing_) {
        painter.setPen(QPen(qcolor(body_), 2));
        // Qt counts arc angles in sixteenths of a degree: this draws 300 of the 360.
        painter.drawArc(QRectF(cx - 10, b.height() / 2 - 10, 20, 20), 0, 300 * 16);
        painter.restore();
        return;
    }
    // The drop: a round head that thins into a tail as the pull stretches it.
    double stretch = std::clamp(b.height() - 2 * kTopMargin - 2 * kDropRadius, 0.0, kBreakDistance);
    // A height of 64 leaves a stretch of 64 - 12 - 28 = 24, a ratio of 0.375: the tail's radius is
    // about 10.3 and its centre lies at 20 + 24 = 44.
    double ratio = stretch / kBreakDistance;
    double tailRadius = kDropRadius * (1 - 0.7 * ratio);
    double tailY = top + stretch;
    QPainterPath path;
    path.addEllipse(QPointF(cx, top), kDropRadius * (1 - 0.2 * ratio), kDropRadius * (1 - 0.2 * ratio));
    path.addEllipse(QPointF(cx, tailY), tailRadius, tailRadius);
    QPainterPath body;
    body.moveTo(cx - kDropRadius * (1 - 0.2 * ratio), top);
    body.quadTo(cx - tailRadius * 0.5, (top + tailY) / 2, cx - tailRadius, tailY);
    body.lineTo(cx + tailRadius, tailY);
    body.quadTo(cx + tailRadius * 0.5, (top + tailY) / 2, cx + kDropRadius * (1 - 0.2 * ratio), top);
    body.closeSubpath();
    // United into one outline, so the skin's line runs round the drop and not across it where the
    // shapes overlap.
    path = path.united(body);
    if (shadowBlur_ > 0) {
        painter.setPen(Qt::NoPen);
        QColor shadow = qcolor(shadow_);
        shadow.setAlphaF(0.3);
        painter.setBrush(shadow);
        painter.drawPath(path.translated(0, shadowBlur_ / 2));
    }
    painter.setBrush(qcolor(body_));
    painter.setPen(QPen(qcolor(skin_), lineWidth_));
    painter.drawPath(path);
    painter.restore();
}

}  // namespace ui
