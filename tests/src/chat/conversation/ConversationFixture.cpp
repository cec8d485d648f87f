#include "ConversationFixture.h"

#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/AppConfig.h"
#include "tests/support/EventLoop.h"

namespace {

struct Root : BasicViewController {
    std::string className() const override { return "meetingListViewController"; }
};

}  // namespace

void ConversationFixture::SetUp() {
    ScreenFixture::SetUp();
    signIn("1");
    ChatViewController::registerScreen();
    standIn({"fileManagerMainViewController"});
    ASSERT_FALSE(chat->registerApp("school#parents", "pstore", {}));
    logInChat("zel1001", AppConfig::shared().chatPassword);
    nav = showInNavigation(ui::ViewController::create<Root>());
}

void ConversationFixture::TearDown() {
    closeOverlays();
    nav.reset();
    ScreenFixture::TearDown();
}

void ConversationFixture::signIn(const std::string& usertype) {
    userInfoManager::shared().logIn(core::Value::dictionary({{"userid", "1001"},
                                                             {"usertype", usertype},
                                                             {"classid", "101"},
                                                             {"joinclass", "1"},
                                                             {"nickname", "小明妈妈"}}));
}

std::shared_ptr<ChatViewController> ConversationFixture::open(const core::Value& properties) {
    auto screen =
        std::dynamic_pointer_cast<ChatViewController>(ScreenRegistry::make("ChatViewController", properties));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    nav->pushViewController(screen, true);
    finishAnimations();
    window->layoutIfNeeded();
    return screen;
}

bool ConversationFixture::settleRequests(const std::string& acttype, std::size_t count) {
    return testsupport::waitUntil([&] { return requestsOf(acttype).size() >= count; }) && settle();
}
