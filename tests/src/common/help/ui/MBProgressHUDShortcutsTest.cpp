/*
 * Drives the HUD shortcuts through a real view tree and checks where the overlay lands, what it
 * shows and when it leaves. The fixture swaps the scheduler to a manual clock, so time passes just
 * when a test calls advance. A test shows an overlay, steps the clock up to and past its lifetime,
 * and reads superview to see whether it is still attached.
 */
#include "src/common/help/MBProgressHUDShortcuts.h"

#include <gtest/gtest.h>

#include "platform/core/Scheduler.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Window.h"

namespace {

class MBProgressHUDShortcutsTest : public ::testing::Test {
  protected:
    // The manual clock goes in before a test shows an overlay, so its timers run on it. The window
    // must be key because passing a null view falls back to the key window.
    void SetUp() override {
        core::Scheduler::useManualClock();
        window->makeKeyAndVisible();
    }
    void TearDown() override { core::Scheduler::useRealClock(); }
    // The cast truncates to whole milliseconds: 0.25 becomes 250, and a fraction below one
    // millisecond is dropped.
    static void advance(double seconds) {
        core::Scheduler::advance(core::Scheduler::Millis(static_cast<long long>(seconds * 1000)));
    }

    std::shared_ptr<ui::Window> window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
    // The initializer uses window, so this member must stay declared after it. The screen starts
    // 64 points down, which makes its frame differ from its bounds.
    ui::ViewPtr screen = [this] {
        auto view = ui::View::create<ui::View>(ui::Rect(0, 64, 320, 504));
        window->addSubview(view);
        return view;
    }();
};

struct IconCase {
    const char* name;
    std::shared_ptr<ui::HintOverlay> (*show)(const std::string&, ui::View*);
    const char* icon;
};

TEST_F(MBProgressHUDShortcutsTest, ErrorAndSuccessShowTheirIconAndTextThenGoAway) {
    for (const IconCase& c :
         {IconCase{"error", MBProgressHUDShortcuts::showError, "MBProgressHUD.bundle/error.png"},
          IconCase{"success", MBProgressHUDShortcuts::showSuccess, "MBProgressHUD.bundle/success.png"}}) {
        SCOPED_TRACE(c.name);
        auto overlay = c.show("保存成功", screen.get());
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->superview(), screen.get());
        EXPECT_EQ(overlay->frame(), screen->bounds());
        EXPECT_EQ(overlay->labelText(), "保存成功");
        EXPECT_EQ(overlay->mode(), ui::HintOverlayMode::CustomView);
        auto* icon = dynamic_cast<ui::ImageView*>(overlay->customView().get());
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(icon->image(), nullptr) << "the icon is in the resources";
        EXPECT_EQ(icon->image()->name(), c.icon);
        // Stops a tenth of a second short of the display time; the next step adds that tenth plus
        // the fade, after which the overlay must be detached.
        advance(MBProgressHUDShortcuts::kTextSeconds - 0.1);
        EXPECT_EQ(overlay->superview(), screen.get()) << "still there just before its time";
        advance(0.1 + ui::HintOverlay::kFadeSeconds);
        EXPECT_EQ(overlay->superview(), nullptr);
    }
}

TEST_F(MBProgressHUDShortcutsTest, WithoutAViewTheKeyWindowShowsIt) {
    auto overlay = MBProgressHUDShortcuts::showText("已复制", "success.png", nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->superview(), window.get());
    EXPECT_EQ(overlay->frame(), window->bounds());
}

TEST_F(MBProgressHUDShortcutsTest, AMessageDimsTheViewAndStaysUntilHidden) {
    auto overlay = MBProgressHUDShortcuts::showMessage("正在上传", nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->superview(), window.get());
    EXPECT_TRUE(overlay->dimsBackground());
    ASSERT_TRUE(overlay->backgroundColor());
    EXPECT_GT(overlay->backgroundColor()->a, 0);
    EXPECT_EQ(overlay->labelText(), "正在上传");
    advance(10);
    EXPECT_EQ(overlay->superview(), window.get()) << "it waits for the caller";
    // An animated hide detaches the overlay after the fade, so the clock has to move before
    // superview becomes null.
    overlay->hide(true);
    advance(ui::HintOverlay::kFadeSeconds);
    EXPECT_EQ(overlay->superview(), nullptr);
}

}  // namespace
