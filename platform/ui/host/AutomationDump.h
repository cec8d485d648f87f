#pragma once

#include <string>

#include "platform/core/Value.h"
#include "platform/ui/view/View.h"

namespace ui {

// The view tree as the automation driver writes it: for each view its id (child indexes from
// the root), class, tag, frame in window coordinates, hidden, alpha, whether it clips, text,
// placeholder, image name, selected, enabled, whether it is a control, whether it has a solid
// background ("opaque", hiding what lies behind it), for a scroll view its
// vertical offset and how far it goes ("scroll": y, minY, maxY), the controller whose root view
// it is (when one is), and children. A view that draws text also tells where it shows ("textFrame", in window
// coordinates, cut by the views that clip it), how many lines of what height, whether text
// was left out ("truncated") and what of it shows ("shownText", with its "…"). Every view but the root names,
// in "overlaps", the ids of the sibling views whose text meets its own text or controls.
class AutomationDump {
  public:
    static core::Value tree(View& root);
    static std::string json(View& root);
};

}  // namespace ui
