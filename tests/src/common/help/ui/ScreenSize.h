#pragma once

#include "platform/ui/base/Screen.h"

// Sets the main screen for one test and puts the old one back.
class ScreenSize {
  public:
    ScreenSize(double width, double height) : old_(ui::Screen::bounds()) {
        ui::Screen::setBounds(ui::Rect(0, 0, width, height));
    }
    ~ScreenSize() { ui::Screen::setBounds(old_); }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;

  private:
    ui::Rect old_;
};
