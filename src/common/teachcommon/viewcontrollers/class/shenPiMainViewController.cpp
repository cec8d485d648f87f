/*
 * Registers the approvals screen by name, ignoring any properties passed to it, and sets its title
 * when it loads.
 */
#include "src/common/teachcommon/viewcontrollers/class/shenPiMainViewController.h"

#include "src/common/controllers/ScreenRegistry.h"

void shenPiMainViewController::registerScreen() {
    ScreenRegistry::registerScreen("shenPiMainViewController", [](const core::Value&) {
        return ui::ViewController::create<shenPiMainViewController>();
    });
}

void shenPiMainViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("审批");
}
