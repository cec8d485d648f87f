#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/account/systemSettingViewController.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// The shared screen fixture holding a stack of the me tab's stand-in and the settings screen, the
// web pages on the loopback server too, the chat service signed in, no "notion" stored, and the
// URLs the app opens recorded instead of handed to the desktop.
class SettingsFixture : public ScreenFixture {
  protected:
    static constexpr const char* kServicePhone = "010-62345678";

    void SetUp() override;
    void TearDown() override;
    void configure(AppConfig& config) override { config.servicePhone = kServicePhone; }

    // Pushes a new settings screen over the stand-in and waits for its cache measurement.
    void openSettings();
    // The measurement's result (from the background queue) delivered on the main thread.
    static void waitForCacheSize();
    // Runs the event loop and the manual clock until the condition holds.
    static bool settle(const std::function<bool()>& done);

    void tapRow(long section, long row);
    ui::TableViewCell& cellAt(long section, long row) { return tableCell(settings->table(), section, row); }

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<systemSettingViewController> settings;
    // What openURLString was asked to open; whether the opener takes it.
    std::vector<std::string> opened;
    bool openerTakes = true;
};
