#pragma once

#include <string>
#include <vector>

#include "tests/e2e/AppDump.h"

namespace e2e {

// What a parent would call broken text in a dumped screen: a label or text view whose text was
// cut while its box had room for another line, or cut to less than two characters and "…"; text cut in a
// navigation bar; text meeting other text or a control beside it; text drawn outside the window. Each finding
// names the view by its id, class and text.
class TextFitCheck {
  public:
    TextFitCheck(double windowWidth, double windowHeight) : width_(windowWidth), height_(windowHeight) {}

    std::vector<std::string> problems(const AppDump& dump) const;

  private:
    double width_, height_;
};

}  // namespace e2e
