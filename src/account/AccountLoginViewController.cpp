#include "src/account/AccountLoginViewController.h"

#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/UIColorCommon.h"

void AccountLoginViewController::registerScreen() {
    ScreenRegistry::registerScreen("AccountLoginViewController", [](const core::Value&) {
        return ui::ViewController::create<AccountLoginViewController>();
    });
}

void AccountLoginViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("登 录");
    view()->setBackgroundColor(UIColorCommon::colorWithHexString("#eeeeee"));
}

void AccountLoginViewController::back(ui::Button*) {
    dismissViewController(true);
}
