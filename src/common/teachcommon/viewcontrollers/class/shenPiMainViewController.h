#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// The approvals home ("审批"), opened from the me tab by its class name.
class shenPiMainViewController : public BasicViewController {
  public:
    std::string className() const override { return "shenPiMainViewController"; }
    static void registerScreen();
    void viewDidLoad() override;
};
