#include "src/posts/community/market/shopCarViewController.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIItemHelpers.h"

void shopCarViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("购物车");
    // Room is kept below for a payment bar.
    makeTable(ui::Rect(0, 0, ui::Screen::bounds().width(), tabContentHeight() - 49));
}
