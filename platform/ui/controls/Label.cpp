#include "platform/ui/controls/Label.h"

#include <QPainter>
#include <algorithm>

namespace ui {

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(const std::string& text) {
    attributed_ = AttributedString(text);
}
void Label::setAttributedText(const AttributedString& text) {
    attributed_ = text;
}
void Label::setFont(const Font& font) {
    style_.font = font;
}
void Label::setTextColor(Color color) {
    style_.color = color;
}
void Label::setTextAlignment(TextAlignment alignment) {
    style_.alignment = alignment;
}
void Label::setNumberOfLines(int lines) {
    style_.numberOfLines = std::max(0, lines);
}
void Label::setLineBreakMode(LineBreakMode mode) {
    style_.lineBreakMode = mode;
}

TextStyle Label::effectiveStyle() const {
    TextStyle s = style_;
    if (highlighted_ && highlightedColor_) s.color = *highlightedColor_;
    if (!enabled_) s.color = s.color.withAlpha(s.color.a * 0.44);
    return s;
}

Size Label::sizeThatFits(Size size) const {
    if (attributed_.empty()) return {0, 0};
    double width = size.width > 0 ? size.width : TextLayout::kUnlimited;
    return TextLayout(attributed_, style_, width).size();
}

Rect Label::textRect() const {
    Rect b = bounds();
    TextLayout layout(attributed_, style_, b.width(), b.height());
    Size s = layout.size();
    return Rect(b.x(), b.y() + (b.height() - s.height) / 2, b.width(), s.height);
}

std::size_t Label::characterIndexAtPoint(Point p) const {
    Rect b = bounds();
    TextLayout layout(attributed_, style_, b.width(), b.height());
    double top = b.y() + (b.height() - layout.size().height) / 2;
    return layout.characterIndexAt({p.x - b.x(), p.y - top});
}

void Label::drawContent(QPainter& painter) const {
    if (attributed_.empty()) return;
    Rect b = bounds();
    TextLayout layout(attributed_, effectiveStyle(), b.width(), b.height());
    double top = b.y() + (b.height() - layout.size().height) / 2;
    layout.draw(painter, {b.x(), top});
}

}  // namespace ui
