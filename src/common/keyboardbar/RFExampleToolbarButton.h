#pragma once

#include "src/common/keyboardbar/RFToolbarButton.h"

// The keyboard bar's close button "关闭": ends editing in the key window, then tells the
// field's (or view's) delegate when it answers textFieldcancel (textViewcancel).
class RFExampleToolbarButton : public RFToolbarButton {
  public:
    std::string className() const override { return "RFExampleToolbarButton"; }
    std::string titleForButton() const override { return "关闭"; }
    void buttonTarget() override;
};
