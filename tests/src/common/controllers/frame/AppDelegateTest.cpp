/*
 * Launches the whole app frame and checks what a launch sets up: the window, the four tab stacks,
 * push, location and chat registration. It then feeds the running delegate the events a system
 * would send, such as activation, remote notifications, a device token and opened URLs. A stored
 * user record decides both the first tab and whether the class and message tabs open or present
 * the sign-in screen, so a test that needs a user logs in before launching. The log sink and the
 * screen bounds are shared by the whole program and are put back by the tests that change them.
 */
#include <gtest/gtest.h>

#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "AppFrameFixture.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/location/LocationManager.h"
#include "platform/push/RemoteNotifications.h"
#include "platform/share/ShareKit.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/host/WindowHost.h"
#include "platform/ui/overlays/AlertView.h"
#include "src/app/AppStartup.h"
#include "src/common/MultiLayerNavigation/MLNavigationController.h"
#include "src/common/help/AppConfig.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classViewController.h"

namespace {

class AppDelegateTest : public AppFrameFixture {
  protected:
    // Null when the tab's controller is of another type, which lets a test assert on the stack
    // type; an index past the last tab throws.
    MLNavigationController* stack(std::size_t index) {
        return dynamic_cast<MLNavigationController*>(tabs().viewControllers().at(index).get());
    }
    // A missing icon or image gives an empty string, so the comparison fails with a message
    // instead of the test crashing.
    std::string iconName(std::size_t index) {
        ui::ImageView* icon = tabs().iconView(index);
        return icon && icon->image() ? icon->image()->name() : std::string();
    }
};

struct LaunchCase {
    const char* name;
    bool storedRecord;
    std::size_t firstTab;
};

TEST_F(AppDelegateTest, TheWindowTakesTheAppsChineseNameAndTheBarColourAroundTheScreen) {
    // The bounds outlive the host, so they are saved here and put back after the inner block has
    // destroyed it.
    const ui::Rect saved = ui::Screen::bounds();
    {
        ui::WindowHost host;
        AppStartup::dressWindow(host);
        EXPECT_EQ(host.qwindow()->title().toStdString(), "家校通家长版");
        host.qwindow()->resize(900, 667);
        const QImage picture = host.grabWindow();
        // A point near the left edge of the widened window, in the margin beside the screen.
        EXPECT_EQ(QColor(picture.pixel(20, 300)), QColor(0xfa, 0xfa, 0xfa));
    }
    ui::Screen::setBounds(saved);
}

TEST_F(AppDelegateTest, TheFirstTabIsTheClassWithAStoredUserAndTheMeTabWithout) {
    const LaunchCase cases[] = {{"no record", false, 3}, {"stored record", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the launch, which picks the first tab by the stored record.
        if (c.storedRecord) logInWithClass("12");
        launch();
        EXPECT_EQ(tabs().selectedIndex(), c.firstTab);
        // The tab wished for at launch is kept in this field until the tabs first appear; -1 means
        // there is none left.
        EXPECT_EQ(tabs().initSelectedIndex, -1) << "used up by the first appearance";
        for (std::size_t i = 0; i < 4; ++i) {
            const bool selected = i == c.firstTab;
            EXPECT_EQ(iconName(i), std::string(selected ? tabs().selectedLogos[i] : tabs().normalLogos[i]))
                << i;
        }
        // The class tab, once shown, makes the record's class the active one and asks for the badge.
        if (c.storedRecord) {
            EXPECT_EQ(app->classID(), "12");
            flushRequests();
            EXPECT_FALSE(requestsOf("gethomenoread").empty());
        } else {
            EXPECT_EQ(app->classID(), "");
            expectNothingSent("gethomenoread");
        }
        // Takes the frame down between the cases in the order the fixture's TearDown uses: the
        // window first, then the delegate. From here until the next launch, app points to a
        // destroyed object and must not be used.
        window.reset();
        baseAppDelegate::setShared(nullptr);
        logOutQuietly();
    }
}

TEST_F(AppDelegateTest, TheLaunchBuildsTheWindowAndTheFourTabStacks) {
    launch();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame(), ui::Screen::bounds());
    EXPECT_EQ(window->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(window->rootViewController(), &tabs());
    EXPECT_EQ(tabs().delegate(), static_cast<ui::TabBarControllerDelegate*>(app));

    struct Tab {
        const char* root;
        const char* title;
        const char* normal;
        const char* selected;
        bool barHidden;
    };
    // In tab order, so the row number is also the tab's index and tag. The messages stack is the
    // one that hides its navigation bar.
    const Tab expected[] = {
        {"classViewController", "班级", "toolbar_class_nor", "toolbar_class_sel", false},
        {"communityViewController", "社区", "toolbar_community_nor", "toolbar_community_sel", false},
        {"messageListViewController", "消息", "toolbar_message_nor", "toolbar_message_sel", true},
        {"myviewController", "我的", "toolbar_me_nor", "toolbar_me_sel", false},
    };
    ASSERT_EQ(tabs().viewControllers().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].root);
        MLNavigationController* nav = stack(i);
        ASSERT_NE(nav, nullptr) << "every tab is a swipe-back stack";
        ASSERT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_EQ(nav->viewControllers()[0]->className(), expected[i].root);
        EXPECT_EQ(nav->isNavigationBarHidden(), expected[i].barHidden);
        // The tag has to equal the position in the bar.
        EXPECT_EQ(nav->tabBarItem().tag(), static_cast<long>(i));
        ASSERT_NE(tabs().titleLabel(i), nullptr);
        EXPECT_EQ(tabs().titleLabel(i)->text(), expected[i].title);
        EXPECT_EQ(tabs().normalLogos.at(i), expected[i].normal);
        EXPECT_EQ(tabs().selectedLogos.at(i), expected[i].selected);
        // The logo lists hold plain names, so a name without an image behind it would pass the
        // comparisons above and fail only here.
        ASSERT_NE(ui::Image::named(expected[i].normal), nullptr);
        ASSERT_NE(ui::Image::named(expected[i].selected), nullptr);
    }
}

TEST_F(AppDelegateTest, TheLaunchRegistersForPushLocationAndChatAndClearsTheBadge) {
    auto& push = push::RemoteNotifications::shared();
    // Starts from a badge and a scheduled notification, so that the zeros checked later are the
    // launch's doing and not the fresh state.
    push.setApplicationIconBadgeNumber(5);
    push.scheduleLocalNotification();
    std::vector<std::string> log;
    // Installed before the launch, because the outcome of the chat registration is logged while
    // the launch runs.
    core::setLogSink([&log](const std::string& line) { log.push_back(line); });

    const auto options = core::Value::dictionary({{"UIApplicationLaunchOptionsRemoteNotificationKey", "x"}});
    // Done by hand instead of through the fixture's launch(), which takes no options, while this
    // test has to see them arrive at the chat service. The raw pointer is taken before the move,
    // and the delegate becomes the shared one before it launches, so code that asks for the shared
    // delegate meanwhile finds this one.
    auto delegate = std::make_unique<AppDelegate>();
    app = delegate.get();
    baseAppDelegate::setShared(std::move(delegate));
    EXPECT_TRUE(app->didFinishLaunchingWithOptions(options));
    window = app->window();
    // The sink refers to the local log, so it has to be removed before the test returns.
    core::setLogSink({});

    EXPECT_EQ(push.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(push.scheduledLocalNotifications(), 0);
    EXPECT_TRUE(push.isRegistered());
    // 7 is 1 + 2 + 4, one bit for each of the three kinds.
    EXPECT_EQ(push.notificationTypes(), 7u) << "badge, sound and alert";

    ASSERT_NE(app->locationmanager(), nullptr);
    EXPECT_EQ(app->locationmanager()->requests(), 1);
    EXPECT_EQ(location::LocationManager::authorizationStatus(),
              location::AuthorizationStatus::AuthorizedAlways);

    auto& service = chat::ChatService::shared();
    // The fixture's pointer and the shared service must be one object, or the checks made through
    // chat in the other tests would look at the wrong one.
    EXPECT_EQ(&service, chat);
    EXPECT_TRUE(service.isRegistered());
    EXPECT_EQ(service.appKey(), AppConfig::shared().chatAppKey);
    EXPECT_EQ(service.apnsCertName(), "pstore");
    EXPECT_TRUE(service.isAutoFetchBuddyList());
    EXPECT_EQ(service.launchOptions(), options);
    EXPECT_EQ(std::find(log.begin(), log.end(), "error (null)"), log.end())
        << "a registration that worked prints nothing";
}

TEST_F(AppDelegateTest, ABadChatKeyIsOnlyLoggedAndTheLaunchGoesOn) {
    // A changed copy is installed before the launch, since the launch registers the chat service
    // with the key it finds in the shared configuration.
    AppConfig config = AppConfig::shared();
    config.chatAppKey = "no-organisation";
    AppConfig::setShared(config);
    std::vector<std::string> log;
    core::setLogSink([&log](const std::string& line) { log.push_back(line); });
    launch();
    core::setLogSink({});
    EXPECT_FALSE(chat->isRegistered());
    EXPECT_EQ(tabs().selectedIndex(), 3u);
    // Wants a line that begins with "error " and carries a real reason; "error (null)" is the text
    // of no error at all.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("error ", 0) == 0 && line != "error (null)";
    }));
}

TEST_F(AppDelegateTest, SignedOutTheClassAndMessageTabsPresentTheSignInScreenAndKeepTheSelection) {
    launch();
    ASSERT_EQ(tabs().selectedIndex(), 3u);
    // The selection stays on tab 3 in both rounds, so the second tap starts from the same state as
    // the first.
    for (std::size_t gated : {std::size_t(0), std::size_t(2)}) {
        SCOPED_TRACE(gated);
        tapTab(gated);
        AccountLoginViewController* login = presentedLogin();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->delegate(), nullptr) << "after signing in the user taps the tab again";
        EXPECT_EQ(tabs().selectedIndex(), 3u);
        EXPECT_EQ(iconName(gated), tabs().normalLogos[gated]);
        // The sign-in screen covers the tabs, and if left up it would also be taken for the next
        // round's.
        dismissLogin();
    }
    // The open tabs switch at once.
    for (std::size_t open : {std::size_t(1), std::size_t(3)}) {
        tapTab(open);
        EXPECT_EQ(presentedLogin(), nullptr);
        EXPECT_EQ(tabs().selectedIndex(), open);
        EXPECT_EQ(iconName(open), tabs().selectedLogos[open]);
    }
    // Selecting in code does not pass the gate.
    tabs().setSelectedIndex(2);
    EXPECT_EQ(tabs().selectedIndex(), 2u);
    EXPECT_EQ(presentedLogin(), nullptr);
}

TEST_F(AppDelegateTest, SignedInEveryTabOpens) {
    logInWithClass("12");
    launch();
    // With a stored class the launch opens tab 0, so counting down from 3 makes each tap move to
    // another tab.
    for (std::size_t i : {3, 2, 1, 0}) {
        tapTab(i);
        EXPECT_EQ(presentedLogin(), nullptr);
        EXPECT_EQ(tabs().selectedIndex(), i);
    }
}

TEST_F(AppDelegateTest, TheSignInScreensBrowseButtonShowsTheCommunityTab) {
    launch();
    // Called through the shared reference, which is typed as the base class, so the caller need
    // not know the app's own delegate.
    baseAppDelegate::shared().gungYiGuang();
    EXPECT_EQ(tabs().selectedIndex(), 1u);
    EXPECT_EQ(tabs().titleLabel(1)->textColor(), tabs().getTextSelectColor());
}

// One state of the app and the number of alerts a notification should raise in it.
struct PushCase {
    const char* name;
    bool active;
    std::size_t alerts;
};

TEST_F(AppDelegateTest, ARemoteNotificationAlertsOnlyWhileActiveAndAlwaysClearsTheBadge) {
    launch();
    auto& push = push::RemoteNotifications::shared();
    // The message the alert shows is read from aps.alert. The badge is set by hand in the loop, so
    // clearing it is tested in both states.
    const auto payload = core::json::parse(R"({"aps":{"alert":"王老师发布了新通知","badge":3}})");
    const PushCase cases[] = {{"in the foreground", true, 1}, {"brought to the foreground", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.active)
            app->applicationDidBecomeActive();
        else
            app->applicationWillResignActive();
        EXPECT_EQ(app->isActived(), c.active);
        // Set afresh in each round, because the round before has cleared both.
        push.setApplicationIconBadgeNumber(3);
        push.scheduleLocalNotification();
        app->didReceiveRemoteNotification(payload);

        const auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), c.alerts);
        if (c.alerts) {
            const auto& alert = alerts[0];
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->message(), "王老师发布了新通知");
            ASSERT_EQ(alert->numberOfButtons(), 2);
            // Buttons are looked up by role, not by position: the cancel role carries "查看" (view)
            // and the other one "取消" (cancel).
            EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "查看");
            EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), "取消");
            // The alert must also be gone before the next round, which counts the visible alerts
            // and expects none.
            alert->pressButton(alert->firstOtherButtonIndex());
            finishAnimations();
            EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "a button only closes it";
        }
        EXPECT_EQ(push.applicationIconBadgeNumber(), 0);
        EXPECT_EQ(push.scheduledLocalNotifications(), 0);
    }
}

TEST_F(AppDelegateTest, BecomingActiveClearsTheIconBadge) {
    launch();
    // A visible key window is not enough: the flag turns true only with the activation call below.
    EXPECT_FALSE(app->isActived()) << "not active until the system says so";
    push::RemoteNotifications::shared().setApplicationIconBadgeNumber(4);
    app->applicationDidBecomeActive();
    EXPECT_EQ(push::RemoteNotifications::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(app->isActived());
}

TEST_F(AppDelegateTest, TheDeviceTokenGoesToTheChatServiceOnlyAndAFailureIsLogged) {
    launch();
    std::vector<std::string> log;
    core::setLogSink([&log](const std::string& line) { log.push_back(line); });
    // Stands in for the system's callback. The token is checked before the failure is delivered,
    // since the failure empties it again.
    push::RemoteNotifications::shared().deliverDeviceToken("a1b2c3");
    EXPECT_EQ(chat->deviceToken(), "a1b2c3");
    push::RemoteNotifications::shared().deliverRegistrationError("no aps-environment");
    core::setLogSink({});
    EXPECT_EQ(chat->deviceToken(), "") << "the service heard of the failure";
    EXPECT_NE(std::find(log.begin(), log.end(), "error -- no aps-environment"), log.end());
    // Gives a request sent by mistake time to reach the server. Nobody is signed in here, so the
    // count can be compared with zero.
    testsupport::spinEventLoop(50);
    EXPECT_EQ(server.requestCount(), 0u) << "the application server never gets the token";
}

TEST_F(AppDelegateTest, AURLIsTheShareKitsToHandle) {
    launch();
    auto& kit = share::ShareKit::shared();
    kit.registerApp("key");
    // The first argument is also the URL scheme the kit answers to: wx1234 is handled through both
    // entry points, while the http address and the unconnected tencent99 are refused.
    kit.connectWeChat("wx1234", "secret");
    EXPECT_TRUE(app->handleOpenURL("wx1234://oauth?code=1"));
    EXPECT_TRUE(app->openURL("wx1234://oauth?code=1", "com.tencent.xin", core::Value()));
    EXPECT_FALSE(app->handleOpenURL("http://example.org/"));
    EXPECT_FALSE(app->openURL("tencent99://x", "com.tencent.mqq", core::Value()));
}

}  // namespace
