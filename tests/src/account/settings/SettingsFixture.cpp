#include "SettingsFixture.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "src/account/feedbackViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/webViewController.h"
#include "src/common/help/UrlFunctions.h"
#include "tests/support/EventLoop.h"

namespace {

// Stands in for the me tab, which pushes the settings.
struct MeTab : BasicViewController {
    std::string className() const override { return "myviewController"; }
};

}  // namespace

void SettingsFixture::SetUp() {
    savedConfig = AppConfig::shared();
    AppConfig config = savedConfig;
    config.serverHost = "127.0.0.1";
    config.serverPort = server.port();
    config.servicePhone = kServicePhone;
    AppConfig::setShared(config);
    core::UserDefaults::standard().removeObject("notion");
    setURLOpener([this](const std::string& url) {
        opened.push_back(url);
        return openerTakes;
    });

    auto service = std::make_unique<chat::MemoryChatService>();
    chat = service.get();
    chat::ChatService::install(std::move(service));
    ASSERT_FALSE(chat->registerApp("test#parents", "pstore", chat::ChatServerConfig{}));
    bool answered = false;
    chat->asyncLogin("parent7", "secret", [&](const core::Value&, const auto&) { answered = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered; }));
    ASSERT_TRUE(chat->isLoggedIn());

    systemSettingViewController::registerScreen();
    feedbackViewController::registerScreen();
    webViewController::registerScreen();

    core::Scheduler::useManualClock();
    window = ui::View::create<ui::Window>(ui::Screen::bounds());
    window->makeKeyAndVisible();
    nav = ui::ViewController::create<ui::NavigationController>(ui::ViewController::create<MeTab>());
    window->setRootViewController(nav);
    finishAnimations();
}

void SettingsFixture::TearDown() {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    ui::ProgressHUD::dismiss();
    finishAnimations();
    settings.reset();
    nav.reset();
    window.reset();
    finishAnimations();
    core::Scheduler::useRealClock();
    core::BackgroundQueue::waitForIdle();
    chat::ChatService::install(nullptr);
    chat = nullptr;
    setURLOpener({});
    core::UserDefaults::standard().removeObject("notion");
    AppConfig::setShared(savedConfig);
}

void SettingsFixture::openSettings() {
    settings = std::static_pointer_cast<systemSettingViewController>(
        ScreenRegistry::make("systemSettingViewController"));
    ASSERT_TRUE(settings);
    settings->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(settings, true);
    finishAnimations();
    waitForCacheSize();
    window->layoutIfNeeded();
}

void SettingsFixture::waitForCacheSize() {
    core::BackgroundQueue::waitForIdle();
}

bool SettingsFixture::settle(const std::function<bool()>& done) {
    return testsupport::waitUntil([&] {
        core::Scheduler::advance(core::Scheduler::Millis(1));
        return done();
    });
}

void SettingsFixture::tap(ui::View& view) {
    window->layoutIfNeeded();
    const ui::Rect r = view.convertRect(view.bounds(), nullptr);
    window->sendTap({r.midX(), r.midY()});
}

ui::TableViewCell& SettingsFixture::cellAt(long section, long row) {
    auto cell = settings->table().cellForRow(ui::IndexPath::forRow(row, section));
    EXPECT_TRUE(cell) << "no cell shows row " << row << " of section " << section;
    return *cell;
}

void SettingsFixture::tapRow(long section, long row) {
    // Left of the accessories, on the title.
    ui::TableViewCell& cell = cellAt(section, row);
    const ui::Rect r = cell.convertRect(cell.bounds(), nullptr);
    window->sendTap({r.x() + 40, r.midY()});
    finishAnimations();
}

std::shared_ptr<ui::AlertView> SettingsFixture::shownAlert() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

void SettingsFixture::pressAlertButton(const std::string& title) {
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    for (long i = 0; i < alert->numberOfButtons(); ++i) {
        if (alert->buttonTitleAtIndex(i) != title) continue;
        ui::View* button = alert->buttonViewAtIndex(i);
        ASSERT_NE(button, nullptr);
        tap(*button);
        finishAnimations();
        return;
    }
    FAIL() << "the alert has no button " << title;
}

std::vector<testsupport::RecordedRequest> SettingsFixture::requestsOf(const std::string& acttype) const {
    std::vector<testsupport::RecordedRequest> found;
    for (const auto& request : server.requests()) {
        if (request.acttype() == acttype) found.push_back(request);
    }
    return found;
}
