#pragma once

#include <memory>
#include <string>

#include "platform/chat/MemoryChatService.h"
#include "src/account/AccountLoginViewController.h"
#include "src/common/controllers/AppDelegate.h"
#include "src/common/controllers/TabBarController.h"
#include "src/common/controllers/userInfoManager.h"
#include "tests/src/common/controllers/base/BaseScreenFixture.h"
#include "tests/support/EventLoop.h"

// The app launched as the binary launches it, on the manual clock, against the loopback server
// and an in-memory chat service. Push, location and share start from a fresh state.
class AppFrameFixture : public BaseScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // AppStartup::launch, then the window's first appearance settles.
    AppDelegate& launch();
    // A parent who has joined class classid (no class when it is empty).
    static void logInWithClass(const std::string& classid = "12");
    // Logs the chat account in (after the launch registered the service).
    void logInChat();

    TabBarController& tabs() { return *app->tabBarController(); }
    // A finger on the bar item of that tab.
    void tapTab(std::size_t index);
    // The sign-in screen presented over the tabs, if any.
    AccountLoginViewController* presentedLogin() const;
    void dismissLogin();

    // Requests of one operation so far.
    std::size_t requestsOf(const std::string& acttype) const;

    AppDelegate* app = nullptr;
    chat::MemoryChatService* chatService = nullptr;
};
