#pragma once

#include <functional>

#include "platform/ui/controls/ImageView.h"

// The round avatar look of an image view.
class UIImageViewUserHeader {
  public:
    // Clips the view to its bounds with a corner radius of its height; with a callback, a tap
    // on the view calls it (the owner's imageHeaderTouched).
    static void setUserHeaderWithDelegate(ui::ImageView& view, std::function<void()> imageHeaderTouched);
};
