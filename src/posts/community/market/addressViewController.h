#pragma once

#include <string>

#include "src/posts/community/market/MarketListViewController.h"

// "收货地址": the delivery addresses; none can be kept yet.
class addressViewController : public MarketListViewController {
  public:
    std::string className() const override { return "addressViewController"; }

    void viewDidLoad() override;
    // Opens the address editor.
    void edit();
    // Asks first; "确定" goes on.
    void deleteAddress();
    using BasicViewController::clickedButtonAtIndex;
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;
};
