#include "SigninFixture.h"

#include <stdexcept>

#include "platform/ui/AlertView.h"
#include "platform/ui/HintOverlay.h"
#include "platform/ui/Screen.h"
#include "src/account/verifyTypeSelectViewController.h"
#include "src/common/controllers/userInfoManager.h"
#include "tests/support/EventLoop.h"

void SigninFixture::SetUp() {
    savedConfig = AppConfig::shared();
    AppConfig config = savedConfig;
    config.serverHost = "127.0.0.1";
    config.serverPort = server.port();
    config.chatPassword = kChatPassword;
    AppConfig::setShared(config);
    logOutQuietly();

    auto memory = std::make_unique<chat::MemoryChatService>();
    chat = memory.get();
    chat::ChatService::install(std::move(memory));
    ASSERT_FALSE(chat->registerApp("test#parents", "pstore", chat::ChatServerConfig{}));

    AccountLoginViewController::registerScreen();
    verifyTypeSelectViewController::registerScreen();

    core::Scheduler::useManualClock();
    ui::Screen::setBounds(ui::Rect(0, 0, 320, 568));
    window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    asking = ui::ViewController::create<AskingScreen>();
    classStack = ui::ViewController::create<ui::NavigationController>(asking);
    std::vector<ui::ViewControllerPtr> stacks{classStack};
    for (int i = 1; i < 4; ++i) {
        stacks.push_back(
            ui::ViewController::create<ui::NavigationController>(ui::ViewController::create<AskingScreen>()));
    }
    tabs = ui::ViewController::create<ui::TabBarController>();
    tabs->setViewControllers(stacks);
    window->setRootViewController(tabs);
    baseAppDelegate::setShared(std::make_unique<TabsAppDelegate>(tabs));
    finishAnimations();

    for (const char* name : {"hadlogin", "loginStateChange"}) {
        observations.push_back(core::NotificationCenter::defaultCenter().addObserver(
            name, [this](const core::Notification& note) {
                posted.push_back(
                    {note.name, note.object, userInfoManager::shared().isLogin(), asking->logins});
            }));
    }
}

void SigninFixture::TearDown() {
    // A reply still on its way would land in the next test: every screen here shows the busy
    // overlay while it waits for one.
    EXPECT_TRUE(
        testsupport::waitUntil([] { return ui::ProgressHUD::kind() != ui::ProgressHUD::Kind::Busy; }));
    observations.clear();
    ui::ProgressHUD::dismiss();
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    finishAnimations();
    // A countdown still running holds its screen; let it end.
    advanceSeconds(61);
    baseAppDelegate::setShared(nullptr);
    window.reset();
    core::Scheduler::useRealClock();
    chat::ChatService::install(nullptr);
    chat = nullptr;
    logOutQuietly();
    AppConfig::setShared(savedConfig);
}

void SigninFixture::logOutQuietly() {
    if (userInfoManager::shared().isLogin()) {
        const auto before = server.requestCount();
        userInfoManager::shared().logOut();
        server.waitForRequests(before + 1);
    }
    server.clear();
}

AccountLoginViewController& SigninFixture::presentLogin() {
    EXPECT_FALSE(asking->checkLogin());
    finishAnimations();
    auto* login = topOfSignInStack<AccountLoginViewController>();
    if (!login) throw std::runtime_error("the sign-in screen was not presented");
    return *login;
}

ui::NavigationController* SigninFixture::signInStack() const {
    return dynamic_cast<ui::NavigationController*>(classStack->presentedViewController());
}

void SigninFixture::tap(ui::View& view) {
    // What the user sees is laid out before a finger can reach it.
    window->layoutIfNeeded();
    const ui::Rect r = view.convertRect(view.bounds(), nullptr);
    window->sendTap({r.midX(), r.midY()});
}

void SigninFixture::type(ui::TextField& field, const std::string& text) {
    tap(field);
    ASSERT_TRUE(field.isFirstResponder());
    field.insertText(text);
    // Closed with the keyboard bar's button, so the keyboard hides nothing the test taps next.
    window->endEditing(true);
}

void SigninFixture::tapAndWaitForReply(ui::View& button) {
    tap(button);
    ASSERT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Busy) << "nothing was sent";
    ASSERT_TRUE(testsupport::waitUntil([] { return ui::ProgressHUD::kind() != ui::ProgressHUD::Kind::Busy; }))
        << "no reply";
}

std::vector<std::string> SigninFixture::hints() const {
    std::vector<std::string> texts;
    for (const auto& view : window->subviews()) {
        if (auto* hint = dynamic_cast<ui::HintOverlay*>(view.get())) texts.push_back(hint->labelText());
    }
    return texts;
}

std::vector<std::string> SigninFixture::alertMessages() const {
    std::vector<std::string> messages;
    for (const auto& alert : ui::AlertView::visibleAlerts()) {
        EXPECT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        messages.push_back(alert->message());
    }
    return messages;
}

std::string SigninFixture::progressError() {
    return ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Error ? ui::ProgressHUD::status() : "";
}

std::string SigninFixture::progressSuccess() {
    return ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Success ? ui::ProgressHUD::status() : "";
}

std::vector<testsupport::RecordedRequest> SigninFixture::requestsFor(const std::string& acttype) const {
    std::vector<testsupport::RecordedRequest> found;
    for (const auto& request : server.requests()) {
        if (request.acttype() == acttype) found.push_back(request);
    }
    return found;
}

void SigninFixture::chatLoggedInAs(const std::string& account) {
    bool done = false;
    chat->asyncLogin(account, kChatPassword, [&](const core::Value&, const auto& error) {
        EXPECT_FALSE(error);
        done = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
}

std::vector<std::string> SigninFixture::postedNames() const {
    std::vector<std::string> names;
    for (const auto& p : posted) names.push_back(p.name);
    return names;
}
