/*
 * Checks where the pop-up menu appears and when it goes, and that the pasteboard returns what it
 * was given. The menu is one shared object for the whole process, so each test sets its own items
 * and target before showing it, and TearDown hides it while the window still exists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "platform/ui/controls/MenuController.h"
#include "platform/ui/controls/Pasteboard.h"

namespace testui {
namespace {

using ui::MenuController;

class MenuTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        bubble = ui::View::create<ui::View>(ui::Rect(100, 300, 120, 40));
        window->addSubview(bubble);
    }
    void TearDown() override {
        MenuController::sharedMenuController().setMenuVisible(false);
        ControllerFixture::TearDown();
    }
    ui::ViewPtr bubble;
};

TEST_F(MenuTest, AChosenItemHidesTheMenuThenRuns) {
    auto& menu = MenuController::sharedMenuController();
    std::vector<std::string> ran;
    // The action looks at the menu as it runs: "copy" is recorded only if the menu was hidden
    // before the action was called.
    menu.setMenuItems({{"复制", [&] { ran.push_back(menu.isMenuVisible() ? "copy while shown" : "copy"); }},
                       {"删除", [&] { ran.push_back("delete"); }}});
    menu.setTargetRect(bubble->bounds(), bubble.get());
    menu.setMenuVisible(true, true);
    ASSERT_TRUE(menu.isMenuVisible());
    const ui::Rect row = menu.menuView()->convertRect(menu.menuView()->bounds(), nullptr);
    // The bubble starts at y 300, so the menu has to end there or higher. Its middle is 100 + 120
    // / 2 = 160.
    EXPECT_LE(row.maxY(), 300) << "above the target";
    EXPECT_NEAR(row.midX(), 160, 1);

    tapView(*menu.menuView()->subviews().front());
    EXPECT_EQ(ran, std::vector<std::string>{"copy"});
    EXPECT_FALSE(menu.isMenuVisible());
}

TEST_F(MenuTest, ATouchElsewhereHidesTheMenuWithoutRunningAnything) {
    auto& menu = MenuController::sharedMenuController();
    int ran = 0;
    menu.setMenuItems({{"删除", [&] { ++ran; }}});
    menu.setTargetRect(ui::Rect(0, 0, 120, 40), bubble.get());
    menu.setMenuVisible(true);
    // Well clear of the bubble, which spans x 100 to 220 and y 300 to 340.
    window->sendTap({10, 500});
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(ran, 0);
}

TEST_F(MenuTest, NearTheTopTheMenuGoesBelowTheTarget) {
    auto& menu = MenuController::sharedMenuController();
    menu.setMenuItems({{"复制", {}}});
    // The target spans y 10 to 30, which leaves no room above it, so the menu has to start at 30
    // or lower.
    menu.setTargetRect(ui::Rect(10, 10, 50, 20), window.get());
    menu.setMenuVisible(true);
    EXPECT_GE(menu.menuView()->frame().y(), 30);
}

TEST(Pasteboard, KeepsTheStringItWasGiven) {
    auto& board = ui::Pasteboard::generalPasteboard();
    board.setString("家长会 12:00");
    EXPECT_EQ(board.string(), "家长会 12:00");
    // An empty string must replace the old text, not be ignored.
    board.setString("");
    EXPECT_EQ(board.string(), "");
}

}  // namespace
}  // namespace testui
