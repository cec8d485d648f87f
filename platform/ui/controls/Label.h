#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/base/AttributedString.h"
#include "platform/ui/base/TextLayout.h"
#include "platform/ui/view/View.h"

namespace ui {

// Read-only text. Plain text takes the label's font, colour and alignment; attributed text
// keeps its own attributes where it has them. The text is centred vertically in the bounds, as
// on the phone, and as many lines as numberOfLines and the height allow are shown (always at
// least one). User interaction is off by default. The lines are laid out once and kept until
// the text, its style or the bounds' size change, so painting an unchanged label shapes nothing.
class Label : public View {
  public:
    Label();
    explicit Label(Rect frame);
    std::string className() const override { return "Label"; }

    const std::string& text() const { return attributed_.string(); }
    void setText(const std::string& text);
    // The attributed text (for plain text: the text without attributes).
    const AttributedString& attributedText() const { return attributed_; }
    void setAttributedText(const AttributedString& text);

    const Font& font() const { return style_.font; }
    void setFont(const Font& font);
    Color textColor() const { return style_.color; }
    void setTextColor(Color color);
    std::optional<Color> highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(std::optional<Color> color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return style_.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // A one-line plain text wider than the bounds steps its font down, half a point at a time,
    // as far as the minimum scale of the font's size before it is cut.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double factor);

    // The size the whole text needs within a width (0 or less: no limit); the height asked is
    // not a limit.
    Size sizeThatFits(Size size) const override;
    // Where the text lies in the bounds.
    Rect textRect() const;
    // The character under a point of the bounds (UTF-16 index), or NotFound.
    std::size_t characterIndexAtPoint(Point p) const;
    // The style the label draws with (colour after highlight and enabled state, the font as
    // stepped down to fit).
    TextStyle effectiveStyle() const;

    void drawContent(QPainter& painter) const override;
    std::string automationText() const override { return text(); }

  private:
    // The lines as drawn now, laid out again only when something they depend on changed.
    const TextLayout& layout() const;
    void textChanged();
    // The font size a one-line text fits the width at, no smaller than the minimum scale allows.
    double fittingFontSize(const TextStyle& style, double width) const;

    AttributedString attributed_;
    TextStyle style_;
    std::optional<Color> highlightedColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    bool adjustsFontSize_ = false;
    double minimumScale_ = 0;
    mutable std::unique_ptr<TextLayout> layout_;
    mutable Size layoutSize_;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace ui
