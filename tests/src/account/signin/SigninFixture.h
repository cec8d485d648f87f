#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/chat/MemoryChatService.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "src/account/AccountLoginViewController.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/help/AppConfig.h"
#include "tests/support/LoopbackServer.h"

// A tab root that asks for the sign-in and counts what its delegate side hears.
class AskingScreen : public BasicViewController {
  public:
    std::string className() const override { return "AskingScreen"; }
    void hadLogin() override { ++logins; }
    int logins = 0;
};

// The application delegate as far as the sign-in screen uses it: "逛一逛" shows tab 1.
class TabsAppDelegate : public baseAppDelegate {
  public:
    explicit TabsAppDelegate(std::shared_ptr<ui::TabBarController> tabs) : tabs_(std::move(tabs)) {}
    void gungYiGuang() override { tabs_->setSelectedIndex(1); }

  private:
    std::shared_ptr<ui::TabBarController> tabs_;
};

// A key window on the manual clock with four tabs (the class tab's root asks for the sign-in),
// the gateway pointed at a loopback server, the in-memory chat service and nobody signed in.
class SigninFixture : public ::testing::Test {
  protected:
    static constexpr const char* kChatPassword = "TST20240101";
    static constexpr const char* kUserRecord =
        R"({"code":"200","message":"登录成功","result":{"userid":"12","username":"13800000001",)"
        R"("name":"王芳","nickname":"小明妈妈","classid":"3"}})";

    void SetUp() override;
    void TearDown() override;

    static void finishAnimations() { core::Scheduler::advance(core::Scheduler::Millis(1000)); }
    static void advanceSeconds(double seconds) {
        core::Scheduler::advance(core::Scheduler::Millis(static_cast<long long>(seconds * 1000 + 0.5)));
    }
    void logOutQuietly();

    // The login gate of the class tab's root: the sign-in screen in its own stack.
    AccountLoginViewController& presentLogin();
    // The stack the gate presented, while it is presented.
    ui::NavigationController* signInStack() const;
    template <typename T>
    T* topOfSignInStack() const {
        auto* stack = signInStack();
        return stack ? dynamic_cast<T*>(stack->topViewController()) : nullptr;
    }

    void tap(ui::View& view);
    // A tap into the field, the text typed, the keyboard closed.
    void type(ui::TextField& field, const std::string& text);
    // Taps and waits until the progress overlay no longer shows its busy box (the reply came).
    void tapAndWaitForReply(ui::View& button);

    // Texts of the hints over the window, the alerts shown, and the progress overlay's result.
    std::vector<std::string> hints() const;
    std::vector<std::string> alertMessages() const;
    static std::string progressError();
    static std::string progressSuccess();

    // Server requests of one operation, in order.
    std::vector<testsupport::RecordedRequest> requestsFor(const std::string& acttype) const;
    // Logs the chat client in as that account (an earlier run of the app).
    void chatLoggedInAs(const std::string& account);

    struct Posted {
        std::string name;
        core::Value object;
        bool signedIn;       // the user record was stored when it was posted
        int delegateLogins;  // the asking screen had been told that many times
    };
    std::vector<std::string> postedNames() const;

    testsupport::LoopbackServer server;
    AppConfig savedConfig;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<AskingScreen> asking;
    std::shared_ptr<ui::NavigationController> classStack;
    chat::MemoryChatService* chat = nullptr;
    std::vector<Posted> posted;
    std::vector<core::Observation> observations;
};
