#pragma once

#include <string>

#include "src/common/controllers/TabBarController.h"

// The market's own tab bar, pushed on the community tab's stack: "首页", "分类" and "购物车" in
// green on white. Its tabs show no badges: the unread notices and chat messages are the main
// tab bar's.
class markeTabbar : public TabBarController {
  public:
    std::string className() const override { return "markeTabbar"; }

    std::string getTitileByIndex(long index) const override;
    ui::Color getTextNormalColor() const override;
    ui::Color getTextSelectColor() const override;
    ui::ImagePtr barBackgroundImage() override;
    bool showsBadges() const override { return false; }
};
