#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "LifecycleLog.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace testui {

// A key window on the manual clock: animations end only when the test advances the clock.
class ControllerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        core::Scheduler::useManualClock();
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        core::Scheduler::useRealClock();
    }
    // Past any transition.
    static void finishAnimations() { core::Scheduler::advance(core::Scheduler::Millis(1000)); }
    // As the host does before each frame: layout, then the touch at the view's centre.
    void tapView(ui::View& view) {
        window->layoutIfNeeded();
        const ui::Rect r = view.convertRect(view.bounds(), nullptr);
        window->sendTap({r.midX(), r.midY()});
    }

    // A stack rooted at a logging screen shows in the window; what that logged is dropped.
    void showStack(const std::string& rootName) {
        root = screen(rootName, log);
        nav = ui::ViewController::create<ui::NavigationController>(root);
        window->setRootViewController(nav);
        drain(log);
    }

    std::shared_ptr<ui::Window> window;
    Log log = newLog();
    std::shared_ptr<LoggingController> root;
    std::shared_ptr<ui::NavigationController> nav;
};

}  // namespace testui
