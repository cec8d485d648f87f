#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "src/account/AccountLoginViewController.h"
#include "src/app/AppDelegate.h"
#include "src/common/controllers/TabBarController.h"
#include "src/common/controllers/userInfoManager.h"
#include "tests/src/common/controllers/ScreenFixture.h"
#include "tests/support/EventLoop.h"

// The app launched as the binary launches it, on the shared screen fixture. Push, location and
// share start from a fresh state.
class AppFrameFixture : public ScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // AppStartup::launch, then the window's first appearance settles.
    AppDelegate& launch();
    // A parent who has joined class classid (no class when it is empty).
    static void logInWithClass(const std::string& classid = "12");
    // Logs the chat account in (after the launch registered the service).
    void logInChat() { ScreenFixture::logInChat("p7", "secret"); }

    TabBarController& tabs() { return *app->tabBarController(); }
    // A finger on the bar item of that tab.
    void tapTab(std::size_t index);
    // The sign-in screen presented over the tabs, if any.
    AccountLoginViewController* presentedLogin() { return loginPresentedBy(tabs()); }
    void dismissLogin();

    AppDelegate* app = nullptr;
    // A folder without a bus in it, where the app's banners go unless a test listens for them.
    QTemporaryDir noBus;
};
