#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace ui {

class Label;

// The look the progress and hint overlays share: a dark rounded box with white bold texts.
namespace overlaybox {

// An overlay's texts often come from the server: they are cut to this many UTF-16 units
// (with "…") and to this many lines, so the box stays a box whatever the server says.
constexpr std::size_t kMaxTextUnits = 120;
constexpr int kMaxTextLines = 6;

// The box, added to the overlay.
ViewPtr addBox(View& overlay);
// A centred label of that size wrapping into at most kMaxTextLines lines, added to the box.
std::shared_ptr<Label> addText(View& box, double fontSize);
// Sets the label's text cut to kMaxTextUnits.
void setText(Label& label, const std::string& text);

}  // namespace overlaybox
}  // namespace ui
