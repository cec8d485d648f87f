#pragma once

#include "platform/ui/base/Geometry.h"

// Where a bubble's content goes: 8 points in on every side, and 5 more on the tail's side (the
// right for the user's own messages, the left for others').
inline ui::Rect bubbleContentFrame(ui::Size bubble, bool own) {
    return ui::Rect(own ? 8 : 13, 8, bubble.width - 21, bubble.height - 16);
}
