#include "src/posts/community/market/shopCarViewController.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIItemHelpers.h"

void shopCarViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("购物车");
    // Room is kept below for a payment bar.
    makeTable(ui::Rect(0, 0, ui::Screen::bounds().width(), tabContentHeight() - 49));
}

void shopCarViewController::deleteGoods() {
    for (const auto& entry : _arrayGoodsInfo.items()) {
        if (entry["select"].toString() != "") continue;
        for (std::size_t i = _arrayData.size(); i-- > 0;) {
            if (_arrayData.at(i)["id"].toString() == entry["id"].toString()) _arrayData.removeAt(i);
        }
    }
}
