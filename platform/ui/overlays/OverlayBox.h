#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace ui {

class Label;

// The look the progress and hint overlays share: a dark rounded box with white bold texts.
namespace overlaybox {

// The box, added to the overlay.
ViewPtr addBox(View& overlay);
// A centred, wrapping label of that size, added to the box.
std::shared_ptr<Label> addText(View& box, double fontSize);

}  // namespace overlaybox
}  // namespace ui
