#pragma once

#include "platform/ui/base/Image.h"

// Camera photos carry their orientation beside pixels stored sideways; the composer shows and
// uploads them upright.
class UIImageFixOrientation {
  public:
    // The same image when it is already upright; otherwise a new one with upright pixels
    // (a sideways photo's width and height exchanged) and orientation "up". Null for null.
    static ui::ImagePtr fixOrientation(const ui::ImagePtr& image);
};
