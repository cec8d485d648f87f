#pragma once

#include <string>

#include "src/posts/community/market/MarketListViewController.h"

// "收货地址": the delivery addresses; none can be kept yet.
class addressViewController : public MarketListViewController {
  public:
    std::string className() const override { return "addressViewController"; }

    void viewDidLoad() override;
};
