/*
 * Measures the label's text to place a thin line along it, then paints that line after the text,
 * so it lies on top.
 */
#include "src/common/views/UICustomLineLabel.h"

#include <QColor>
#include <QPainter>

#include "platform/ui/base/TextLayout.h"

std::optional<ui::Rect> UICustomLineLabel::lineRect() const {
    if (lineType_ == 0) return std::nullopt;
    const ui::Rect b = bounds();
    ui::TextStyle style = effectiveStyle();
    // Measured without a width limit, so text wider than a centred label gives a negative start:
    // 120 in 100 starts at -10.
    const double textWidth = ui::TextLayout(attributedText(), style, ui::TextLayout::kUnlimited).size().width;
    double x = 0;
    if (textAlignment() == ui::TextAlignment::Right) x = b.width() - textWidth;
    if (textAlignment() == ui::TextAlignment::Center) x = (b.width() - textWidth) / 2;
    // In a label 20 high the line is at 18, 10 or 2.
    double y = lineType_ == 3 ? b.height() - 2 : lineType_ == 2 ? b.height() / 2 : 2;
    return ui::Rect(b.x() + x, b.y() + y, textWidth, 1);
}

void UICustomLineLabel::drawContent(QPainter& painter) const {
    ui::Label::drawContent(painter);
    auto rect = lineRect();
    if (!rect) return;
    ui::Color c = lineColor_ ? lineColor_->withAlpha(1) : effectiveStyle().color;
    painter.fillRect(QRectF(rect->x(), rect->y(), rect->width(), rect->height()),
                     QColor::fromRgbF(c.r, c.g, c.b, c.a));
}
