#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/chat/MemoryChatService.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "src/account/systemSettingViewController.h"
#include "src/common/help/AppConfig.h"
#include "tests/support/LoopbackServer.h"

// A key window on the manual clock holding a stack of the me tab's stand-in and the settings
// screen, the gateway and the web pages on a loopback server, the in-memory chat service signed
// in, no "notion" stored, and the URLs the app opens recorded instead of handed to the desktop.
class SettingsFixture : public ::testing::Test {
  protected:
    static constexpr const char* kServicePhone = "010-62345678";

    void SetUp() override;
    void TearDown() override;

    static void finishAnimations() { core::Scheduler::advance(core::Scheduler::Millis(1000)); }
    // Pushes a new settings screen over the stand-in and waits for its cache measurement.
    void openSettings();
    // The measurement's result (from the background queue) delivered on the main thread.
    static void waitForCacheSize();
    // Runs the event loop and the manual clock until the condition holds.
    static bool settle(const std::function<bool()>& done);

    // A tap at the middle of the view, through the window as a finger would.
    void tap(ui::View& view);
    void tapRow(long section, long row);
    ui::TableViewCell& cellAt(long section, long row);
    // The alert shown last (null when none shows); a tap on one of its buttons.
    static std::shared_ptr<ui::AlertView> shownAlert();
    void pressAlertButton(const std::string& title);
    std::vector<testsupport::RecordedRequest> requestsOf(const std::string& acttype) const;

    testsupport::LoopbackServer server;
    AppConfig savedConfig;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<systemSettingViewController> settings;
    chat::MemoryChatService* chat = nullptr;
    // What openURLString was asked to open; whether the opener takes it.
    std::vector<std::string> opened;
    bool openerTakes = true;
};
