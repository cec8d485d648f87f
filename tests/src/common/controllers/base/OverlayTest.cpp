/*
 * Checks what is laid over a screen: passing hints, busy overlays and the recogniser that closes
 * the keyboard on a tap. Hints are independent of one another and leave by a timer, which the
 * tests move forward by hand through the scheduler. A busy overlay belongs to one screen, which
 * has at most one at a time and finds it again through HUD(). The keyboard recogniser is on the
 * view only while a field is being edited, so that it does not take taps meant for the controls.
 */
#include <gtest/gtest.h>

#include "BaseScreenFixture.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controls/TextField.h"
#include "src/common/controllers/UIViewControllerDismissKeyboard.h"
#include "src/common/controllers/UIViewControllerHUD.h"

namespace {

using Millis = core::Scheduler::Millis;

class OverlayTest : public BaseScreenFixture {
  protected:
    // Sends the tap through the window at the matching window point, so anything lying above the
    // view gets its chance to intercept it. Calling the button directly would not show that.
    void tapAt(ui::View& view, ui::Point p) {
        const ui::Point w = view.convertPoint(p, nullptr);
        window->sendTap(w);
    }
};

// A screen size, the caller's extra offset and the resulting offset of the hint.
struct HintCase {
    double screenWidth, screenHeight;
    float yOffset;
    double expected;
};

class HintPlacementTest : public OverlayTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintPlacementTest, SitsBelowTheCentreByScreenHeight) {
    const HintCase& c = GetParam();
    // Must come before the hint is shown, since its placement depends on the screen's height.
    ui::Screen::setBounds(ui::Rect(0, 0, c.screenWidth, c.screenHeight));
    UIViewControllerHUD::showHint("登录成功", c.yOffset);
    auto hints = hintOverlays();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0]->yOffset(), c.expected);
    EXPECT_EQ(hints[0]->labelText(), "登录成功");
    EXPECT_EQ(hints[0]->mode(), ui::HintOverlayMode::Text);
    EXPECT_EQ(hints[0]->margin(), 10);
}

// A height of 568 gives a base offset of 200, while the taller screens and the 480 one give 150.
// The caller's value is added to that: 200 with -100 gives 100.
INSTANTIATE_TEST_SUITE_P(Screens, HintPlacementTest,
                         ::testing::Values(HintCase{320, 568, 0, 200}, HintCase{375, 667, 0, 150},
                                           HintCase{414, 736, 0, 150}, HintCase{320, 480, 0, 150},
                                           HintCase{320, 568, -100, 100}));

TEST_F(OverlayTest, AHintLetsTouchesThroughAndLeavesTheWindowAfterTwoSeconds) {
    int taps = 0;
    auto button = ui::View::create<ui::Button>(ui::Rect(110, 250, 100, 60));
    button->addTarget(ui::ControlEventTouchUpInside, [&] { ++taps; });
    screen->view()->addSubview(button);

    UIViewControllerHUD::showHint("已发送");
    UIViewControllerHUD::showHint("再发一次");
    EXPECT_EQ(hintOverlays().size(), 2u) << "hints do not queue";
    // The point (50, 30) is the middle of the 100 by 60 button, tapped while both hints are still
    // up.
    tapAt(*button, {50, 30});
    EXPECT_EQ(taps, 1);

    // At 1900 ms neither hint may have gone. Another 500 ms makes 2400, past the two seconds with
    // some room for the removal itself.
    core::Scheduler::advance(Millis(1900));
    EXPECT_EQ(hintOverlays().size(), 2u);
    core::Scheduler::advance(Millis(500));
    EXPECT_TRUE(hintOverlays().empty());
}

TEST_F(OverlayTest, HideHudWithoutABusyOverlayDoesNothing) {
    // Hiding is allowed at any time, so callers need not know whether an overlay is up.
    UIViewControllerHUD::hideHud(*screen);
    EXPECT_FALSE(UIViewControllerHUD::HUD(*screen));
}

TEST_F(OverlayTest, ANewBusyOverlayReplacesTheOneShown) {
    ui::View& view = *screen->view();
    UIViewControllerHUD::showHudInView(*screen, view, "正在上传...");
    // The shared pointer keeps the first overlay alive after it is replaced, so its superview can
    // still be examined below.
    auto first = UIViewControllerHUD::HUD(*screen);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), &view);
    EXPECT_EQ(first->labelText(), "正在上传...");

    UIViewControllerHUD::showHudInView(*screen, view, "正在保存...");
    auto second = UIViewControllerHUD::HUD(*screen);
    ASSERT_NE(second, first);
    // Overlays may leave with an animation, so the superview is checked only after it has ended.
    finishAnimations();
    EXPECT_EQ(first->superview(), nullptr) << "the first one is not left behind";
    EXPECT_EQ(second->superview(), &view);

    UIViewControllerHUD::hideHud(*screen);
    finishAnimations();
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_FALSE(UIViewControllerHUD::HUD(*screen));
}

TEST_F(OverlayTest, BusyOverlaysBelongToTheirScreen) {
    auto other = ui::ViewController::create<PagedListScreen>();
    UIViewControllerHUD::showHudInView(*screen, *screen->view(), "a");
    // The other screen is not on the stack; its overlay is tied to the controller, not to what is
    // currently shown.
    UIViewControllerHUD::showHudInView(*other, *other->view(), "b");
    auto mine = UIViewControllerHUD::HUD(*screen);
    UIViewControllerHUD::hideHud(*other);
    finishAnimations();
    // Hiding the other screen's overlay must neither clear this screen's entry nor take its
    // overlay off the view.
    EXPECT_EQ(UIViewControllerHUD::HUD(*screen), mine);
    EXPECT_EQ(mine->superview(), screen->view().get());
}

TEST_F(OverlayTest, ATapClosesTheKeyboardOnlyWhileItIsUp) {
    auto field = ui::View::create<ui::TextField>(ui::Rect(20, 20, 200, 40));
    int taps = 0;
    auto button = ui::View::create<ui::Button>(ui::Rect(20, 300, 120, 44));
    button->addTarget(ui::ControlEventTouchUpInside, [&] { ++taps; });
    screen->view()->addSubview(field);
    screen->view()->addSubview(button);
    UIViewControllerDismissKeyboard::setupForDismissKeyboard(*screen);
    // Counted after the set-up call, so anything that call adds at once is part of the baseline
    // and only the change made by editing is measured.
    const auto recognisers = screen->view()->gestureRecognizers().size();

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(screen->view()->gestureRecognizers().size(), recognisers + 1);
    // The point (250, 200) lies outside both the field and the button, so only the recogniser can
    // react to it.
    tapAt(*screen->view(), {250, 200});
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(screen->view()->gestureRecognizers().size(), recognisers) << "taken off with the keyboard";

    // The middle of the 120 by 44 button. A recogniser left on the view could swallow this tap.
    tapAt(*button, {60, 22});
    EXPECT_EQ(taps, 1) << "without a keyboard the view's controls get their taps";
}

TEST_F(OverlayTest, MovingBetweenFieldsAddsTheRecogniserOnce) {
    auto first = ui::View::create<ui::TextField>(ui::Rect(20, 20, 200, 40));
    auto second = ui::View::create<ui::TextField>(ui::Rect(20, 80, 200, 40));
    screen->view()->addSubview(first);
    screen->view()->addSubview(second);
    UIViewControllerDismissKeyboard::setupForDismissKeyboard(*screen);
    const auto recognisers = screen->view()->gestureRecognizers().size();
    first->becomeFirstResponder();
    // Focus goes straight from one field to the other, so editing begins twice with no tap
    // between. Adding a recogniser each time would give two, and one could stay behind after the
    // keyboard closes.
    second->becomeFirstResponder();
    EXPECT_EQ(screen->view()->gestureRecognizers().size(), recognisers + 1);
    // One tap outside both fields must be enough, whichever of them is being edited.
    tapAt(*screen->view(), {250, 300});
    EXPECT_FALSE(second->isFirstResponder());
}

}  // namespace
