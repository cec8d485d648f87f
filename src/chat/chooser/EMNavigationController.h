#pragma once

#include <string>

#include "platform/ui/controllers/NavigationController.h"

// A navigation controller of the chat's own, with no behaviour beyond the platform's.
class EMNavigationController : public ui::NavigationController {
  public:
    using ui::NavigationController::NavigationController;
    std::string className() const override { return "EMNavigationController"; }
};
