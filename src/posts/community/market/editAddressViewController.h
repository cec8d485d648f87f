#pragma once

#include <string>

#include "src/posts/community/market/MarketListViewController.h"

// The editor of a delivery address; it has no fields yet.
class editAddressViewController : public MarketListViewController {
  public:
    std::string className() const override { return "editAddressViewController"; }
    void saveData() { getdata(); }
};
