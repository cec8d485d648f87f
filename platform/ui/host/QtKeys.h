#pragma once

#include "platform/ui/view/KeyPress.h"

class QKeyEvent;

namespace ui {

// A Qt key event as the tree's key press: named keys by their meaning, letters with Control as
// the lower-case letter, other keys by the text they type (Other when they type nothing).
KeyPress keyPressFromQt(const QKeyEvent& event);
// Ctrl+Q, or the desktop's own quit keys.
bool isQuitShortcut(const QKeyEvent& event);

}  // namespace ui
