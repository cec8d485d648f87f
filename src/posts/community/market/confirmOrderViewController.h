#pragma once

#include <string>

#include "src/posts/community/market/MarketListViewController.h"

// "确认订单": the order before payment; nothing can be ordered yet.
class confirmOrderViewController : public MarketListViewController {
  public:
    std::string className() const override { return "confirmOrderViewController"; }
    void viewDidLoad() override;
};
