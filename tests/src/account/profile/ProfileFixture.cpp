#include "ProfileFixture.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "src/account/AccountLoginViewController.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/albumListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/shenPiMainViewController.h"
#include "tests/support/EventLoop.h"

namespace {

// Stands in for the settings screen, which another module provides.
struct SettingsScreen : BasicViewController {
    std::string className() const override { return "systemSettingViewController"; }
};

}  // namespace

core::Value ProfileFixture::parentRecord() {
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
    savedConfig = AppConfig::shared();
    AppConfig config = savedConfig;
    config.serverHost = "127.0.0.1";
    config.serverPort = server.port();
    AppConfig::setShared(config);
    logOutQuietly();

    auto service = std::make_unique<chat::MemoryChatService>();
    chat = service.get();
    chat::ChatService::install(std::move(service));

    AccountLoginViewController::registerScreen();
    albumListViewController::registerScreen();
    shenPiMainViewController::registerScreen();
    ScreenRegistry::registerScreen("systemSettingViewController", [](const core::Value&) {
        return ui::ViewController::create<SettingsScreen>();
    });

    core::Scheduler::useManualClock();
    window = ui::View::create<ui::Window>(ui::Screen::bounds());
    window->makeKeyAndVisible();
}

void ProfileFixture::TearDown() {
    // Nothing a test left open may reach into the next one.
    for (const auto& sheet : ui::ActionSheet::visibleSheets())
        sheet->dismissWithClickedButtonIndex(-1, false);
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(-1, false);
    ui::ProgressHUD::dismiss();
    finishAnimations();
    window.reset();
    finishAnimations();
    core::Scheduler::useRealClock();
    logOutQuietly();
    chat::ChatService::install(nullptr);
    chat = nullptr;
    AppConfig::setShared(savedConfig);
}

void ProfileFixture::logIn(const core::Value& record) {
    userInfoManager::shared().logIn(record);
}

void ProfileFixture::logOutQuietly() {
    if (userInfoManager::shared().isLogin()) {
        const auto before = server.requestCount();
        userInfoManager::shared().logOut();
        server.waitForRequests(before + 1);
    }
    server.clear();
}

void ProfileFixture::tap(ui::View& view) {
    // Tables place their header and footer in their layout pass: aim where the view will be.
    window->layoutIfNeeded();
    const ui::Rect r = view.convertRect(view.bounds(), nullptr);
    window->sendTap({r.midX(), r.midY()});
}

std::shared_ptr<ui::NavigationController> ProfileFixture::showInNavigation(ui::ViewControllerPtr root) {
    auto nav = ui::ViewController::create<ui::NavigationController>(std::move(root));
    window->setRootViewController(nav);
    finishAnimations();
    return nav;
}

void ProfileFixture::flushRequests() {
    netApi::publicRequestWithValue(core::Value::dictionary(), "flush", 0, [](std::shared_ptr<ZPResponse>) {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !requestsOf("flush").empty(); }));
    // Whatever the app sent meanwhile has had the same time to arrive.
    testsupport::spinEventLoop(50);
}

std::vector<testsupport::RecordedRequest> ProfileFixture::requestsOf(const std::string& acttype) const {
    std::vector<testsupport::RecordedRequest> found;
    for (const auto& request : server.requests()) {
        if (request.acttype() == acttype) found.push_back(request);
    }
    return found;
}
