#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "src/account/AccountLoginViewController.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "tests/src/common/controllers/ScreenFixture.h"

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

// The shared screen fixture with four tabs in its window (the class tab's root asks for the
// sign-in) and the chat app registered.
class SigninFixture : public ScreenFixture {
  protected:
    static constexpr const char* kChatPassword = "TST20240101";
    static constexpr const char* kUserRecord =
        R"({"code":"200","message":"登录成功","result":{"userid":"12","username":"13800000001",)"
        R"("name":"王芳","nickname":"小明妈妈","classid":"3"}})";

    void SetUp() override;
    void TearDown() override;
    void configure(AppConfig& config) override { config.chatPassword = kChatPassword; }

    // The login gate of the class tab's root: the sign-in screen in its own stack.
    AccountLoginViewController& presentLogin();
    // The stack the gate presented, while it is presented.
    ui::NavigationController* signInStack() const;
    template <typename T>
    T* topOfSignInStack() const {
        auto* stack = signInStack();
        return stack ? dynamic_cast<T*>(stack->topViewController()) : nullptr;
    }

    struct Posted {
        std::string name;
        core::Value object;
        bool signedIn;       // the user record was stored when it was posted
        int delegateLogins;  // the asking screen had been told that many times
    };
    std::vector<std::string> postedNames() const;

    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<AskingScreen> asking;
    std::shared_ptr<ui::NavigationController> classStack;
    std::vector<Posted> posted;
    std::vector<core::Observation> observations;
};
