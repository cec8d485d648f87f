#pragma once

#include <string>

#include "src/posts/community/market/MarketListViewController.h"

// The goods of a category, without a title: nothing fills it yet. A row would open the goods'
// detail.
class goodsListViewController : public MarketListViewController {
  public:
    std::string className() const override { return "goodsListViewController"; }
    // The category's goods ids; none yet.
    std::string ids;

    void viewDidLoad() override;

  protected:
    void rowChosen(const ui::IndexPath& path) override;
};
