#pragma once

#include <memory>
#include <string>

#include "platform/ui/overlays/HintOverlay.h"

namespace ui {

// The busy overlay of one view: the spinning indicator with a hint text below, over the whole
// view, until it is hidden.
class BusyOverlay : public HintOverlay {
  public:
    std::string className() const override { return "BusyOverlay"; }

    // Creates the overlay for the view with the hint, adds it on top and shows it, animated.
    static std::shared_ptr<BusyOverlay> showInView(View& view, const std::string& hint);
    // Hides it, animated, and takes it out of its view.
    void dismiss();
};

}  // namespace ui
