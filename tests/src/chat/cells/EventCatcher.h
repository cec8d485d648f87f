#pragma once

#include <string>
#include <vector>

#include "platform/ui/view/View.h"

namespace chatrows {

// Stands where the conversation screen would: takes the events rows and bubbles raise.
class EventCatcher : public ui::View {
  public:
    using ui::View::View;
    struct Event {
        std::string name;
        core::Value info;
    };
    void routerEvent(const std::string& name, const core::Value& info) override {
        events.push_back({name, info});
    }
    std::vector<Event> events;
};

}  // namespace chatrows
