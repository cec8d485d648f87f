#pragma once

#include <string>

#include "src/posts/community/market/MarketListViewController.h"

// "评论": the comments on a goods item; nothing to show yet.
class goodsCommentViewController : public MarketListViewController {
  public:
    std::string className() const override { return "goodsCommentViewController"; }
    std::string ids;

    void viewDidLoad() override;
};
