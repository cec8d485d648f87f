#pragma once

#include "platform/ui/base/Geometry.h"

namespace ui {

// The main screen: its size in points and its scale. 320 x 568 at scale 2 unless the host or a
// test sets another.
class Screen {
  public:
    static Rect bounds();
    static void setBounds(Rect bounds);
    static double scale();
    static void setScale(double scale);
};

}  // namespace ui
