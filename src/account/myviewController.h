#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// The me tab's root screen ("我的"); the profile header and the rows come with the account
// screens.
class myviewController : public BasicViewController {
  public:
    std::string className() const override { return "myviewController"; }
    void viewDidLoad() override;
};
