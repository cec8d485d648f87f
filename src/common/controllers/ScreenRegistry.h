#pragma once

#include <functional>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controllers/ViewController.h"

// Makes screens by their class name, so that a screen can open another that lives in a module
// built on top of its own (the base screen opens the sign-in and detail screens). Each module
// registers its screens; the argument is the one value a screen is made with: an address, the
// dictionary of the properties its opener sets (ScreenProperties), or null.
class ScreenRegistry {
  public:
    using Maker = std::function<ui::ViewControllerPtr(const core::Value& argument)>;

    // A later registration under the same name replaces the earlier one.
    static void registerScreen(const std::string& className, Maker maker);
    static bool isRegistered(const std::string& className);
    // Null (and a log line) for a name nobody registered.
    static ui::ViewControllerPtr make(const std::string& className, const core::Value& argument = {});
};
