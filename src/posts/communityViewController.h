#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// The community tab's root screen ("社区"); its forums come with the community screens.
class communityViewController : public BasicViewController {
  public:
    std::string className() const override { return "communityViewController"; }
    void viewDidLoad() override;
};
