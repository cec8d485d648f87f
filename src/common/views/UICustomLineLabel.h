#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/controls/Label.h"

// A label that draws a 1-point line as wide as its text: over it (1), through it (2) or under
// it (3); 0 draws none.
class UICustomLineLabel : public ui::Label {
  public:
    using ui::Label::Label;
    std::string className() const override { return "UICustomLineLabel"; }

    std::int32_t lineType() const { return lineType_; }
    void setLineType(std::int32_t type) {
        lineType_ = type;
        setNeedsDisplay();
    }
    std::optional<ui::Color> lineColor() const { return lineColor_; }
    // Drawn opaque; without one the line takes the text colour.
    void setLineColor(std::optional<ui::Color> color) {
        lineColor_ = color;
        setNeedsDisplay();
    }

    // Where the line goes in the bounds; none for type 0.
    std::optional<ui::Rect> lineRect() const;
    void drawContent(QPainter& painter) const override;

  private:
    std::int32_t lineType_ = 0;
    std::optional<ui::Color> lineColor_;
};
