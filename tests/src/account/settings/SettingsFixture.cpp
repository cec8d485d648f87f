/*
 * Prepares and undoes what the settings tests share, and gives them helpers to push the screen,
 * wait and tap. SetUp registers the screens before anything asks for one, since openSettings makes
 * its screen by name. The stored "notion" and the URL opener outlive a test, so TearDown resets
 * both.
 */
#include "SettingsFixture.h"

#include "platform/core/UserDefaults.h"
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
    ScreenFixture::SetUp();
    core::UserDefaults::standard().removeObject("notion");
    setURLOpener([this](const std::string& url) {
        // Recorded even when the answer is a refusal, so tests can count the attempts.
        opened.push_back(url);
        return openerTakes;
    });
    ASSERT_FALSE(chat->registerApp("test#parents", "pstore", chat::ChatServerConfig{}));
    logInChat("parent7", "secret");

    systemSettingViewController::registerScreen();
    feedbackViewController::registerScreen();
    webViewController::registerScreen();

    nav = showInNavigation(ui::ViewController::create<MeTab>());
}

void SettingsFixture::TearDown() {
    // The fixture lets go of its screens before the window goes, so they go with it.
    closeOverlays();
    settings.reset();
    nav.reset();
    ScreenFixture::TearDown();
    setURLOpener({});
    core::UserDefaults::standard().removeObject("notion");
}

void SettingsFixture::openSettings() {
    settings = std::static_pointer_cast<systemSettingViewController>(
        ScreenRegistry::make("systemSettingViewController"));
    ASSERT_TRUE(settings);
    settings->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(settings, true);
    finishAnimations();
    waitForCacheSize();
    // The measured size may change a row, so the cells are laid out again before a test reads
    // them.
    window->layoutIfNeeded();
}

void SettingsFixture::waitForCacheSize() {
    core::BackgroundQueue::waitForIdle();
}

bool SettingsFixture::settle(const std::function<bool()>& done) {
    return testsupport::waitUntil([&] {
        // The clock moves 1 ms per poll; timers on it would otherwise stand still while the event
        // loop runs.
        core::Scheduler::advance(core::Scheduler::Millis(1));
        return done();
    });
}

void SettingsFixture::tapRow(long section, long row) {
    // Left of the accessories, on the title.
    ui::TableViewCell& cell = cellAt(section, row);
    const ui::Rect r = cell.convertRect(cell.bounds(), nullptr);
    // 40 in from the cell's left edge, halfway down.
    window->sendTap({r.x() + 40, r.midY()});
    finishAnimations();
}
