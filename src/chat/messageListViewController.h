#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// The messages tab's root screen. Its stack hides the navigation bar, so the screen draws its
// own title bar; the conversation list comes with the chat screens.
class messageListViewController : public BasicViewController {
  public:
    std::string className() const override { return "messageListViewController"; }
    void viewDidLoad() override;
    bool needNavigationBar() override { return false; }
};
