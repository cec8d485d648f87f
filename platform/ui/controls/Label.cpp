/*
 * Shows text centred vertically in its bounds and answers where that text and its characters lie.
 * The setters write attributed_, style_ and a few flags, then drop the cached layout_; the next
 * reader rebuilds it through layout(), with the style from effectiveStyle(). Drawing, textRect()
 * and characterIndexAtPoint() share that layout and work out the same top edge, so a point maps to
 * the character painted there.
 */
#include "platform/ui/controls/Label.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::textChanged() {
    // layout() compares nothing but the size, so a new text, font or colour is picked up through
    // this reset; without it the old lines would still be painted.
    layout_.reset();
    setNeedsDisplay();
}

void Label::setText(const std::string& text) {
    // Equal characters are not enough to return early: if the old text carried attributes, setting
    // the same string as plain text must still drop them.
    if (text == attributed_.string() && attributed_.attributes().empty()) return;
    attributed_ = AttributedString(text);
    textChanged();
}
void Label::setAttributedText(const AttributedString& text) {
    if (text == attributed_) return;
    attributed_ = text;
    textChanged();
}
void Label::setFont(const Font& font) {
    if (font == style_.font) return;
    style_.font = font;
    textChanged();
}
void Label::setTextColor(Color color) {
    if (color == style_.color) return;
    style_.color = color;
    textChanged();
}
void Label::setTextAlignment(TextAlignment alignment) {
    style_.alignment = alignment;
    textChanged();
}
void Label::setNumberOfLines(int lines) {
    style_.numberOfLines = std::max(0, lines);
    textChanged();
}
void Label::setLineBreakMode(LineBreakMode mode) {
    style_.lineBreakMode = mode;
    textChanged();
}
void Label::setHighlightedTextColor(std::optional<Color> color) {
    highlightedColor_ = color;
    if (highlighted_) textChanged();
}
void Label::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    if (highlightedColor_) textChanged();
}
void Label::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    textChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (adjusts == adjustsFontSize_) return;
    adjustsFontSize_ = adjusts;
    textChanged();
}
void Label::setMinimumScaleFactor(double factor) {
    factor = std::clamp(factor, 0.0, 1.0);
    if (factor == minimumScale_) return;
    minimumScale_ = factor;
    textChanged();
}

const TextLayout& Label::layout() const {
    const Size size = bounds().size;
    // The position is no part of the key, since callers add the bounds' origin themselves. The
    // reference returned lasts until the next reset or rebuild.
    if (!layout_ || layoutSize_ != size) {
        layout_ = std::make_unique<TextLayout>(attributed_, effectiveStyle(), size.width, size.height);
        layoutSize_ = size;
    }
    return *layout_;
}

TextStyle Label::effectiveStyle() const {
    TextStyle s = style_;
    if (highlighted_ && highlightedColor_) s.color = *highlightedColor_;
    // Comes after the highlight colour is chosen, so it dims either one. The alpha is scaled, not
    // set: 0.5 becomes 0.22.
    if (!enabled_) s.color = s.color.withAlpha(s.color.a * 0.44);
    if (adjustsFontSize_ && s.numberOfLines == 1 && minimumScale_ < 1)
        s.font.size = fittingFontSize(s, bounds().width());
    return s;
}

double Label::fittingFontSize(const TextStyle& style, double width) const {
    const double full = style.font.size;
    auto widthAt = [&](double size) {
        TextStyle sized = style;
        sized.font.size = size;
        return TextLayout(attributed_, sized, TextLayout::kUnlimited).size().width;
    };
    const double needed = widthAt(full);
    if (width <= 0 || needed <= width) return full;
    // Here needed exceeds a positive width, so the division below is sound. A 17 pt text needing
    // 120 in a width of 100, at a minimum scale of 0.5, has a floor of 8.5 and starts at
    // floor(28.33) / 2 = 14; if that is still too wide, 13.5 is next.
    const double floor = full * minimumScale_;
    // Width grows about as the size does: start where that says it fits, then check downwards.
    double size = std::max(floor, std::floor(2 * full * width / needed) / 2);
    while (size > floor && widthAt(size) > width) size = std::max(floor, size - 0.5);
    return size;
}

Size Label::sizeThatFits(Size size) const {
    if (attributed_.empty()) return {0, 0};
    double width = size.width > 0 ? size.width : TextLayout::kUnlimited;
    // Measured with style_, so the size asked for is that of the full font, before any stepping
    // down to fit.
    return TextLayout(attributed_, style_, width).size();
}

Rect Label::textRect() const {
    Rect b = bounds();
    Size s = layout().size();
    return Rect(b.x(), b.y() + (b.height() - s.height) / 2, b.width(), s.height);
}

std::size_t Label::characterIndexAtPoint(Point p) const {
    Rect b = bounds();
    const TextLayout& lines = layout();
    double top = b.y() + (b.height() - lines.size().height) / 2;
    return lines.characterIndexAt({p.x - b.x(), p.y - top});
}

void Label::drawContent(QPainter& painter) const {
    if (attributed_.empty()) return;
    Rect b = bounds();
    const TextLayout& lines = layout();
    double top = b.y() + (b.height() - lines.size().height) / 2;
    lines.draw(painter, {b.x(), top});
}

}  // namespace ui
