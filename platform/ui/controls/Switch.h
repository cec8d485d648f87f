#pragma once

#include "platform/ui/controls/Control.h"

namespace ui {

// An on/off switch, always 51 x 31 points. A tap flips it and sends value-changed; setOn from
// code sends nothing, as on the phone.
class Switch : public Control {
  public:
    Switch();
    explicit Switch(Rect frame);
    std::string className() const override { return "Switch"; }

    static constexpr Size kSize{51, 31};

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(Color c) {
        onTint_ = c;
        setNeedsDisplay();
    }
    Color thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(Color c) {
        thumbTint_ = c;
        setNeedsDisplay();
    }

    Size sizeThatFits(Size) const override { return kSize; }
    void touchesEnded(Point p) override;
    void drawContent(QPainter& painter) const override;
    bool automationSelected() const override { return on_; }
    std::string automationText() const override { return on_ ? "1" : "0"; }

  private:
    bool on_ = false;
    Color onTint_ = Color::rgb255(76, 217, 100);
    Color thumbTint_ = Color::whiteColor();
};

}  // namespace ui
