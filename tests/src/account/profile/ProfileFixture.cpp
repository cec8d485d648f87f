/*
 * Prepares the parent record and the screen registrations that the profile tests share. SetUp lets
 * the base fixture set itself up first, then registers the login, album and approval screens
 * through their own classes and a small local screen for settings. Tests call logIn afterwards to
 * put a record into the shared userInfoManager.
 */
#include "ProfileFixture.h"

#include "src/account/AccountLoginViewController.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenPiMainViewController.h"

namespace {

// Stands in for the settings screen, which another module provides.
struct SettingsScreen : BasicViewController {
    std::string className() const override { return "systemSettingViewController"; }
};

}  // namespace

core::Value ProfileFixture::parentRecord() {
    // Values that look like numbers are texts too: point is "120" here and is read back as 120.
    return core::Value::dictionary({
        {"userid", "7"},
        {"username", "13800000001"},
        {"name", "王芳"},
        {"nickname", "芳芳"},
        {"mobile", "13800000001"},
        {"email", "wang@example.com"},
        {"usertype", "1"},
        {"classid", "12"},
        {"joinclass", "1"},
        {"headphoto", ""},
        {"point", "120"},
    });
}

void ProfileFixture::SetUp() {
    ScreenFixture::SetUp();
    AccountLoginViewController::registerScreen();
    albumListViewController::registerScreen();
    shenPiMainViewController::registerScreen();
    ScreenRegistry::registerScreen("systemSettingViewController", [](const core::Value&) {
        return ui::ViewController::create<SettingsScreen>();
    });
}

void ProfileFixture::logIn(const core::Value& record) {
    userInfoManager::shared().logIn(record);
}
