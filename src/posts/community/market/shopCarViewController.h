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
    // Takes out of the cart the goods whose entry is not selected ("select" empty).
    void deleteGoods();
    // The total of the selected entries; there are no prices yet.
    void updateMoney(const core::Value&) override {}

    const core::Value& goodsInfo() const { return _arrayGoodsInfo; }

  private:
    core::Value _arrayGoodsInfo = core::Value::array();
};
