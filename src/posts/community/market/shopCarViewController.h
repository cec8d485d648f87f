#pragma once

#include <string>

#include "src/posts/community/market/MarketListViewController.h"
#include "src/posts/community/market/PRO_ShopCarTableViewCell.h"

// "购物车": the goods the user would buy; it stays empty, since nothing can be bought yet.
class shopCarViewController : public MarketListViewController, public PRO_ShopCarTableViewCell {
  public:
    std::string className() const override { return "shopCarViewController"; }

    void viewDidLoad() override;
    void rightBtnClicked(ui::Button*) override {}
    void pay() {}
    // The total of the selected entries; there are no prices yet.
    void updateMoney(const core::Value&) override {}
};
