#pragma once

#include <optional>
#include <string>

#include "platform/ui/base/Geometry.h"

namespace ui {

class View;

// What the automation dump tells of a view that draws text (a label, or a text view's text or
// placeholder): where the text lies in the view's bounds, how many lines of what height show,
// and whether text was left out (lines or height ran out, or a text view that does not scroll
// is too short for it).
struct AutomationText {
    Rect rect;
    int lines = 0;
    double lineHeight = 0;
    bool truncated = false;
    // What of the text shows, "…" included where it was cut.
    std::string shown;

    // Nothing for a view that draws no text.
    static std::optional<AutomationText> of(const View& view);
};

}  // namespace ui
