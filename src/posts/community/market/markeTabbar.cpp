/*
 * Overrides the titles, text colours and background that TabBarController leaves to its
 * subclasses.
 */
#include "src/posts/community/market/markeTabbar.h"

#include "src/common/help/UIItemHelpers.h"

std::string markeTabbar::getTitileByIndex(long index) const {
    switch (index) {
        case 0:
            return "首页";
        case 1:
            return "分类";
        // Covers index 2, the last of the three tabs, and also any index out of range.
        default:
            return "购物车";
    }
}

ui::Color markeTabbar::getTextNormalColor() const {
    return ui::Color::gray();
}

ui::Color markeTabbar::getTextSelectColor() const {
    return C("#229c73");
}

ui::ImagePtr markeTabbar::barBackgroundImage() {
    return barImageOfColor(C("#ffffff"));
}
