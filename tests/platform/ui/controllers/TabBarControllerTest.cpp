/*
 * Drives a tab bar controller through real taps and through selection in code, and checks which
 * tab is selected, which appearance events follow and how the views are laid out. A tap asks the
 * delegate first and then goes through the virtual setter, while selection in code skips the
 * delegate. The fixture shows two logging screens, A and B, and drains the log so that tests see
 * their own events alone. The last test builds its own window with a navigation stack inside a
 * tab, to follow the bar as screens hide it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"

namespace testui {
namespace {

using ::testing::ElementsAre;
using ui::NavigationController;
using ui::TabBarController;
using ui::ViewController;

// Refuses one tab, as the app's login gate refuses the class and messages tabs.
class Gate : public ui::TabBarControllerDelegate {
  public:
    // The question is recorded before it is answered, so refused taps show up in asked too. The
    // refused index must be within the controller's list of tabs.
    bool shouldSelectViewController(TabBarController& tabs, ViewController* vc) override {
        asked.push_back(vc);
        return vc != tabs.viewControllers()[refused].get();
    }
    std::size_t refused = 1;
    std::vector<ViewController*> asked;
};

// Redraws on every selection, as the app's tab bar does.
class RedrawingTabs : public TabBarController {
  public:
    // The call must go on to the base class, or the selection would be counted without being made.
    void setSelectedViewController(ViewController* vc) override {
        ++redraws;
        TabBarController::setSelectedViewController(vc);
    }
    int redraws = 0;
};

class TabBarControllerTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        a = screen("A", log);
        b = screen("B", log);
        tabs = ViewController::create<RedrawingTabs>();
        tabs->setViewControllers({a, b});
        window->setRootViewController(tabs);
        // Showing A has logged its events by now; without this drain they would precede those of
        // the first switch.
        drain(log);
    }
    std::shared_ptr<LoggingController> a, b;
    std::shared_ptr<RedrawingTabs> tabs;
};

TEST_F(TabBarControllerTest, TheDelegateIsAskedAboutTapsButNotAboutSelectionInCode) {
    Gate gate;
    tabs->setDelegate(&gate);

    // Tab 1 is the one Gate refuses by default, so the tap is recorded but the selection stays at
    // 0.
    tapView(*tabs->tabBar().itemView(1));
    EXPECT_THAT(gate.asked, ElementsAre(b.get()));
    EXPECT_EQ(tabs->selectedIndex(), 0u) << "refused";

    tabs->setSelectedIndex(1);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(gate.asked.size(), 1u) << "code is not asked";

    tapView(*tabs->tabBar().itemView(0));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(gate.asked.size(), 2u);
}

TEST_F(TabBarControllerTest, ATapSelectsThroughTheOverridableSetter) {
    // Setting up the tabs may already have gone through the setter, so the count starts afresh
    // before the tap.
    tabs->redraws = 0;
    tapView(*tabs->tabBar().itemView(1));
    EXPECT_EQ(tabs->redraws, 1);
    EXPECT_EQ(tabs->selectedViewController(), b.get());
}

TEST_F(TabBarControllerTest, ADelegateThatWentAwayIsNotCalled) {
    auto gate = std::make_unique<Gate>();
    tabs->setDelegate(gate.get());
    // The delegate is destroyed without being unset. Had it still been consulted, it would have
    // refused tab 1, so reaching index 1 shows that it was not.
    gate.reset();
    tapView(*tabs->tabBar().itemView(1));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
}

TEST_F(TabBarControllerTest, SwitchingTabsMovesAppearanceAndViews) {
    // B's view loads on its first selection and not when the tabs are set, which puts B.load at
    // the head of the list.
    tabs->setSelectedIndex(1);
    EXPECT_THAT(drain(log),
                ElementsAre("B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"));
    EXPECT_EQ(a->view()->superview(), nullptr);
    // The 568 point window gives its lowest 49 points to the bar, which leaves 519 for the
    // selected screen.
    EXPECT_EQ(b->view()->frame(), ui::Rect(0, 0, 320, 568 - 49));
    EXPECT_EQ(tabs->tabBar().frame(), ui::Rect(0, 568 - 49, 320, 49));
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 1u) << "out of range is ignored";
}

TEST_F(TabBarControllerTest, EachItemViewIsReachableForDrawingItsOwnBadge) {
    // Item frames come from layout: two tabs share 320 points, so the second item starts at 160
    // and is 160 wide.
    window->layoutIfNeeded();
    ui::View* item = tabs->tabBar().itemView(1);
    EXPECT_EQ(b->tabBarItem().view(), item);
    EXPECT_EQ(item->frame(), ui::Rect(160, 0, 160, 49));
    b->tabBarItem().setBadgeValue("5");
    auto badges = 0;
    // Each comparison adds 0 or 1, so badges counts the visible subviews that read "5".
    for (auto& sub : item->subviews()) badges += sub->automationText() == "5" && !sub->isHidden();
    EXPECT_EQ(badges, 1);
}

// No fixture here, so the test switches to the manual clock itself and has to restore the real one
// at its end for the tests that follow.
TEST(TabBarVisibility, HiddenWhileAPushedScreenHidesTheBottomBar) {
    core::Scheduler::useManualClock();
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto log = newLog();
    auto root = screen("root", log);
    auto nav = ViewController::create<NavigationController>(root);
    auto tabs = ViewController::create<TabBarController>();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);

    auto detail = screen("detail", log);
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_EQ(nav->view()->frame().height(), 568) << "the stack takes the bar's room";
    // This screen carries no mark of its own; the marked one beneath it on the stack keeps the bar
    // hidden.
    nav->pushViewController(screen("deeper", log), false);
    EXPECT_TRUE(tabs->isTabBarHidden()) << "stays hidden above such a screen";
    nav->popToRootViewController(false);
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(nav->view()->frame().height(), 568 - 49);

    // A screen that marks itself before pushing (and keeps the mark) hides the bar for the
    // pushed screen only: a root alone always shows it.
    root->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen("pushed", log), false);
    EXPECT_TRUE(tabs->isTabBarHidden());
    nav->popViewController(false);
    EXPECT_FALSE(tabs->isTabBarHidden());
    core::Scheduler::useRealClock();
}

}  // namespace
}  // namespace testui
