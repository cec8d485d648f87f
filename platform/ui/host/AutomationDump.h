#pragma once

#include <string>

#include "platform/core/Value.h"
#include "platform/ui/view/View.h"

namespace ui {

// The view tree as the automation driver writes it: for each view its id (child indexes from
// the root), class, tag, frame in window coordinates, hidden, alpha, text, placeholder, image
// name, selected, enabled, the controller whose root view it is (when one is), and children.
class AutomationDump {
  public:
    static core::Value tree(View& root);
    static std::string json(View& root);
};

}  // namespace ui
