/*
 * Declares a screen with just a title, plus an ids string that its opener fills in.
 */
#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// "商品详情": nothing to show yet.
class goodsDetailViewController : public BasicViewController {
  public:
    std::string className() const override { return "goodsDetailViewController"; }
    std::string ids;

    void viewDidLoad() override;
};
