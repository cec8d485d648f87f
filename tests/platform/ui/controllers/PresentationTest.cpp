/*
 * Checks how screens are presented over a navigation stack and dismissed again, by reading the
 * appearance events that the screens write to a shared log, the links between presenter and
 * presented, and the window's subviews. The base fixture supplies the window, the stack and the
 * log, and each presentation starts from the home screen or its stack. Unanimated calls finish
 * before they return, while animated ones need finishAnimations() to reach their completion.
 * Draining the log empties it, so every comparison covers just the events since the last drain.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/view/Keyboard.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/TextField.h"

namespace testui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::NavigationController;
using ui::ViewController;

class PresentationTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        showStack("home");
        home = root;
    }
    // The loaded check comes first, so view() is asked only of a screen that already has its view.
    bool inWindow(ViewController& vc) { return vc.isViewLoaded() && vc.view()->window() == window.get(); }

    std::shared_ptr<LoggingController> home;
};

TEST_F(PresentationTest, PresentingCoversTheWindowAndDismissingRestoresTheScreenBelow) {
    auto login = screen("login", log);
    // Counters rather than flags, so a completion that ran twice would fail the test too.
    int presented = 0, dismissed = 0;
    home->presentViewController(login, false, [&] { ++presented; });
    EXPECT_EQ(presented, 1);
    // The view loads before any appearance event, then both "will" events come before both "did"
    // events, with the leaving screen first in each pair.
    EXPECT_THAT(drain(log), ElementsAre("login.load", "home.willDisappear", "login.willAppear",
                                        "home.didDisappear", "login.didAppear"));
    EXPECT_EQ(login->view()->frame(), window->bounds());
    EXPECT_EQ(login->presentingViewController(), nav.get()) << "the root container presents";
    EXPECT_EQ(nav->presentedViewController(), login.get());
    EXPECT_TRUE(nav->view()->isHidden()) << "covered";

    // Here the presented screen dismisses itself; other tests ask the screen below, and both
    // routes end the same presentation.
    login->dismissViewController(false, [&] { ++dismissed; });
    EXPECT_EQ(dismissed, 1);
    EXPECT_THAT(drain(log), ElementsAre("login.willDisappear", "home.willAppear", "login.didDisappear",
                                        "home.didAppear"));
    EXPECT_FALSE(inWindow(*login));
    EXPECT_FALSE(nav->view()->isHidden());
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, AnimatedPresentationCompletesWhenTheSlideEnds) {
    auto player = screen("player", log);
    bool done = false;
    home->presentViewController(player, true, [&] { done = true; });
    EXPECT_FALSE(done);
    finishAnimations();
    EXPECT_TRUE(done);

    done = false;
    home->dismissViewController(true, [&] { done = true; });
    // The view has to stay in the window until the slide ends, otherwise there would be nothing
    // left to animate.
    EXPECT_TRUE(inWindow(*player)) << "still sliding away";
    finishAnimations();
    EXPECT_TRUE(done);
    EXPECT_FALSE(inWindow(*player));
}

TEST_F(PresentationTest, PresentationsStackAndADismissalBelowTakesThemAll) {
    auto first = screen("first", log);
    auto second = screen("second", log);
    home->presentViewController(first, false);
    // home already has a screen above it, so the request passes to the topmost presented screen,
    // and first becomes the presenter of second.
    home->presentViewController(second, false);  // goes on top of the first
    EXPECT_EQ(second->presentingViewController(), first.get());
    const auto& subviews = window->subviews();
    EXPECT_EQ(subviews.back().get(), second->view().get());

    int completions = 0;
    // Asking from the bottom removes both screens, yet the completion runs once for the whole
    // dismissal, not once per screen.
    home->dismissViewController(false, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(inWindow(*first));
    EXPECT_FALSE(inWindow(*second));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(home->appearance(), ViewController::Appearance::Shown);
}

TEST_F(PresentationTest, AScreenInsideAPresentedStackDismissesTheStack) {
    auto login = screen("login", log);
    auto loginNav = ViewController::create<NavigationController>(login);
    home->presentViewController(loginNav, false);
    // login was never presented itself; it reports the presenter of the stack that contains it,
    // which is also how its own dismiss call below finds what to close.
    EXPECT_EQ(login->presentingViewController(), nav.get());

    bool done = false;
    login->dismissViewController(false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(inWindow(*loginNav));
    EXPECT_EQ(login->appearance(), ViewController::Appearance::Gone);
}

TEST_F(PresentationTest, DismissingWithNothingPresentedStillCompletes) {
    bool done = false;
    // Even with animation requested there is nothing to wait for, so the completion runs within
    // the call and no appearance event is logged.
    home->dismissViewController(true, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_THAT(drain(log), IsEmpty());
}

TEST_F(PresentationTest, AnAlertStaysAboveAScreenPresentedAfterIt) {
    auto alert = ui::View::create<ui::AlertView>("提示", "", "确定");
    alert->show();
    auto sheetScreen = screen("later", log);
    // The presented view is inserted beneath the alert, although the alert was added to the window
    // earlier.
    home->presentViewController(sheetScreen, false);
    EXPECT_EQ(window->subviews().back().get(), alert.get());
    alert->pressButton(0);
}

// Two refusals: other is already on the stack, and nav is the very container that home lives in.
// Both calls leave the stack without a presented screen.
TEST_F(PresentationTest, AScreenAlreadyShownCannotBePresented) {
    auto other = screen("other", log);
    nav->pushViewController(other, false);
    home->presentViewController(other, false);
    home->presentViewController(nav, false);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// Uses the base fixture, because PresentationTest's home member would keep a second reference to
// the root screen and the field could not expire.
TEST_F(ControllerFixture, AWindowClosedWhileAFieldEditsEndsTheEditingFirst) {
    // The app quitting in the middle of typing: the field, and with it its keyboard bar, goes
    // while the window is going away.
    showStack("A");
    auto field = ui::View::create<ui::TextField>(ui::Rect(20, 20, 200, 40));
    field->setInputAccessoryView(ui::View::create<ui::View>(ui::Rect(0, 0, 0, 40)));
    root->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The weak pointer watches the field without owning it. The local, root and stack references
    // go first, so that resetting the window releases the last owner while the field is still
    // editing.
    std::weak_ptr<ui::TextField> gone = field;
    field.reset();
    root.reset();
    nav.reset();
    window.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(ui::Keyboard::isVisible());
}

}  // namespace
}  // namespace testui
