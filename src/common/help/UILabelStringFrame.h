#pragma once

#include "platform/ui/controls/Label.h"

// The room a label's text needs, for rows and headers whose height follows their text.
class UILabelStringFrame {
  public:
    // Switches the label to character wrapping (its number of lines is kept) and answers the
    // size its text needs at its current frame width, up to 9999 points high.
    static ui::Size contentSize(ui::Label& label);
};
