#include <gtest/gtest.h>

#include "AppFrameFixture.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classViewController.h"

namespace {

class RootScreenTest : public AppFrameFixture {
  protected:
    // Call it after launch(), when the tabs exist. A root screen of another class makes the
    // reference cast throw std::bad_cast, which fails the test.
    classViewController& classTab() {
        auto* stack = dynamic_cast<ui::NavigationController*>(tabs().viewControllers().at(0).get());
        return dynamic_cast<classViewController&>(*stack->viewControllers().at(0));
    }
};

TEST_F(RootScreenTest, EverySignInMakesTheJoinedClassTheActiveOne) {
    server.answer("gethomenoread", testsupport::Reply::json(R"({"code":"200","noticecount":"0"})"));
    launch();
    ASSERT_EQ(app->classID(), "");

    // The class tab listens from its creation, before its view ever loads.
    logInWithClass("15");
    core::NotificationCenter::defaultCenter().post("hadlogin");
    EXPECT_EQ(app->classID(), "15");

    // An application still waiting for the head teacher makes no class active.
    userInfoManager::shared().logIn(
        core::Value::dictionary({{"userid", "7"}, {"classid", "16"}, {"joinclass", "2"}}));
    core::NotificationCenter::defaultCenter().post("hadlogin");
    EXPECT_EQ(app->classID(), "15");
}

TEST_F(RootScreenTest, EachTimeItShowsItAsksTheTabBarForFreshCounts) {
    server.answer("gethomenoread", testsupport::Reply::json(R"({"code":"200","noticecount":"0"})"));
    logInWithClass("12");
    launch();
    ASSERT_TRUE(server.waitForRequests(1));
    // Lets late launch requests arrive first, so that they are not mistaken for the one the tab
    // switch causes.
    testsupport::spinEventLoop(50);
    const auto atLaunch = requestsOf("gethomenoread").size();
    tapTab(1);
    tapTab(0);
    // The community tab asks for its own lists meanwhile.
    ASSERT_TRUE(testsupport::waitUntil([&] { return requestsOf("gethomenoread").size() > atLaunch; }));
    EXPECT_EQ(requestsOf("gethomenoread").back().field("classid"), "12");
}

TEST_F(RootScreenTest, ItsDotsFollowTheUnreadCounters) {
    logInWithClass("12");
    launch();
    classViewController& tab = classTab();
    struct Step {
        std::optional<std::string> notices, space;
        bool noticeDot, spaceDot;
    };
    // Each dot is lit in one row and dark in a later one, so a dot that stays on is noticed.
    // Empty, absent and "<null>" counts light nothing.
    const Step steps[] = {
        {"3", "0", true, false},
        {"0", "12", false, true},
        {"", std::nullopt, false, false},
        {"<null>", "1", false, true},
    };
    for (const auto& step : steps) {
        app->setCountGonggao(step.notices);
        app->setCountKongjian(step.space);
        EXPECT_EQ(tab.isDotShown(0), step.noticeDot) << step.notices.value_or("nil");
        EXPECT_EQ(tab.isDotShown(1), step.spaceDot) << step.space.value_or("nil");
    }
}

TEST_F(RootScreenTest, TheMessagesTabShowsItsOwnTitleBarInPlaceOfTheStacks) {
    logInWithClass("12");
    launch();
    tapTab(2);
    auto* stack = dynamic_cast<ui::NavigationController*>(tabs().selectedViewController());
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(stack->isNavigationBarHidden());
    EXPECT_EQ(stack->topViewController()->className(), "messageListViewController");
}

}  // namespace
