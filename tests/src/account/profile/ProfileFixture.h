#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/chat/MemoryChatService.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "src/common/help/AppConfig.h"
#include "tests/support/LoopbackServer.h"

// A key window on the manual clock, the gateway pointed at a loopback server, the in-memory
// chat service, the screens the me tab opens registered (stand-ins for those of other
// modules), and nobody signed in.
class ProfileFixture : public ::testing::Test {
  protected:
    // A parent's record as the server sends it at sign-in.
    static core::Value parentRecord();

    void SetUp() override;
    void TearDown() override;

    static void finishAnimations() { core::Scheduler::advance(core::Scheduler::Millis(1000)); }
    static void advance(double seconds) {
        core::Scheduler::advance(core::Scheduler::Millis(static_cast<long long>(seconds * 1000)));
    }
    static void logIn(const core::Value& record = parentRecord());
    void logOutQuietly();

    // A tap at the middle of the view, through the window as a finger would.
    void tap(ui::View& view);
    // Shows the screen as the root of a navigation stack in the window.
    std::shared_ptr<ui::NavigationController> showInNavigation(ui::ViewControllerPtr root);
    // Sends a request of its own and waits for the server to see it, so that anything the app
    // sent before has arrived too.
    void flushRequests();
    // The requests of one operation so far.
    std::vector<testsupport::RecordedRequest> requestsOf(const std::string& acttype) const;

    testsupport::LoopbackServer server;
    AppConfig savedConfig;
    std::shared_ptr<ui::Window> window;
    chat::MemoryChatService* chat = nullptr;
};
