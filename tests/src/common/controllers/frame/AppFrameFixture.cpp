#include "AppFrameFixture.h"

#include "platform/location/LocationManager.h"
#include "platform/push/RemoteNotifications.h"
#include "platform/share/ShareKit.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "src/app/AppStartup.h"
#include "tests/support/EventLoop.h"

void AppFrameFixture::SetUp() {
    BaseScreenFixture::SetUp();
    push::RemoteNotifications::shared().reset();
    location::LocationManager::resetAuthorization();
    share::ShareKit::shared().reset();
    auto service = std::make_unique<chat::MemoryChatService>();
    chatService = service.get();
    chat::ChatService::install(std::move(service));
}

void AppFrameFixture::TearDown() {
    // The frame goes first: its window, tabs and screens stop observing.
    window.reset();
    baseAppDelegate::setShared(nullptr);
    app = nullptr;
    chat::ChatService::install(nullptr);
    chatService = nullptr;
    push::RemoteNotifications::shared().reset();
    BaseScreenFixture::TearDown();
}

AppDelegate& AppFrameFixture::launch() {
    app = &AppStartup::launch();
    // The fixture's own window makes way for the app's.
    window = app->window();
    screen.reset();
    nav.reset();
    finishAnimations();
    return *app;
}

void AppFrameFixture::logInWithClass(const std::string& classid) {
    auto record = core::Value::dictionary({{"userid", "7"}, {"name", "王芳"}, {"usertype", "1"}});
    if (!classid.empty()) {
        record.set("classid", classid);
        record.set("joinclass", "1");
    } else {
        record.set("joinclass", "0");
    }
    userInfoManager::shared().logIn(record);
}

void AppFrameFixture::logInChat() {
    bool done = false;
    chatService->asyncLogin(
        "p7", "secret", [&done](const core::Value&, const std::optional<chat::ChatError>&) { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    ASSERT_TRUE(chatService->isLoggedIn());
}

void AppFrameFixture::tapTab(std::size_t index) {
    ui::View* item = tabs().tabBar().itemView(index);
    ASSERT_NE(item, nullptr);
    window->layoutIfNeeded();  // as before a frame is painted
    const ui::Rect r = item->convertRect(item->bounds(), nullptr);
    window->sendTap({r.midX(), r.midY()});
    finishAnimations();
}

AccountLoginViewController* AppFrameFixture::presentedLogin() const {
    auto* presented =
        dynamic_cast<ui::NavigationController*>(app->tabBarController()->presentedViewController());
    if (!presented) return nullptr;
    return dynamic_cast<AccountLoginViewController*>(presented->topViewController());
}

void AppFrameFixture::dismissLogin() {
    if (ui::ViewController* presented = tabs().presentedViewController())
        presented->dismissViewController(false);
    finishAnimations();
}

std::size_t AppFrameFixture::requestsOf(const std::string& acttype) const {
    std::size_t n = 0;
    for (const auto& request : server.requests()) {
        if (request.acttype() == acttype) ++n;
    }
    return n;
}
