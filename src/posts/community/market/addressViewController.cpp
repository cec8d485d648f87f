#include "src/posts/community/market/addressViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "src/posts/community/market/editAddressViewController.h"

void addressViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("收货地址");
}

void addressViewController::edit() {
    if (auto* nav = navigationController())
        nav->pushViewController(ui::ViewController::create<editAddressViewController>(), true);
}

void addressViewController::deleteAddress() {
    ui::AlertView::make("提示", "您确定要删除这条收货地址么", this, "确定", {"取消"})->show();
}

void addressViewController::clickedButtonAtIndex(ui::AlertView&, long index) {
    if (index == 0) getdata();
}
