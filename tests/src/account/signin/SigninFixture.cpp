/*
 * Builds the app around the sign-in screen for each test and takes it down again. A test calls
 * presentLogin() to go through the real login gate, then follows the outcome in the posted
 * notifications and in the call count of the asking screen. Both are filled by callbacks that run
 * while the sign-in is in progress.
 */
#include "SigninFixture.h"

#include <stdexcept>

#include "platform/net/HttpClient.h"
#include "src/account/verifyTypeSelectViewController.h"
#include "src/common/controllers/userInfoManager.h"

void SigninFixture::SetUp() {
    ScreenFixture::SetUp();
    // The call gives back an error, so false means success; without the chat app no test can go
    // on.
    ASSERT_FALSE(chat->registerApp("test#parents", "pstore", chat::ChatServerConfig{}));

    AccountLoginViewController::registerScreen();
    verifyTypeSelectViewController::registerScreen();

    asking = ui::ViewController::create<AskingScreen>();
    classStack = ui::ViewController::create<ui::NavigationController>(asking);
    std::vector<ui::ViewControllerPtr> stacks{classStack};
    // Adds three tabs to the class tab, four in all. Their roots aren't kept, so "asking" stays
    // the one whose calls are counted.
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
                // The login state and the count are copied now; read later, they would no longer
                // show what came first.
                posted.push_back(
                    {note.name, note.object, userInfoManager::shared().isLogin(), asking->logins});
            }));
    }
}

void SigninFixture::TearDown() {
    // A reply still on its way would land in the next test: every screen here shows the busy
    // overlay while it waits for one.
    EXPECT_TRUE(waitForReply());
    // Takes back a cap set by a test, as the client outlives the fixture.
    net::HttpClient::shared().setTotalTimeCapForTesting(0);
    // The callbacks use this fixture and "asking", so they go before the screens do.
    observations.clear();
    closeOverlays();
    // A countdown still running holds its screen; let it end.
    advanceSeconds(61);
    baseAppDelegate::setShared(nullptr);
    ScreenFixture::TearDown();
}

// Works only while nobody is signed in: the gate then answers false and presents the screen.
AccountLoginViewController& SigninFixture::presentLogin() {
    EXPECT_FALSE(asking->checkLogin());
    finishAnimations();
    auto* login = topOfSignInStack<AccountLoginViewController>();
    if (!login) throw std::runtime_error("the sign-in screen was not presented");
    return *login;
}

ui::NavigationController* SigninFixture::signInStack() const {
    // Null when nothing is presented, and also when what is presented isn't a navigation stack.
    return dynamic_cast<ui::NavigationController*>(classStack->presentedViewController());
}

std::vector<std::string> SigninFixture::postedNames() const {
    std::vector<std::string> names;
    for (const auto& p : posted) names.push_back(p.name);
    return names;
}
