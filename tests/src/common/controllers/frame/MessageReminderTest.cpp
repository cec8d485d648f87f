// Desktop banners for chat messages that arrive while the parent is elsewhere, through a
// notification service on a session bus of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "AppFrameFixture.h"
#include "platform/chat/ChatObserver.h"
#include "platform/push/DesktopNotifications.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/view/WindowActivation.h"
#include "src/account/systemSettingViewController.h"
#include "src/chat/conversation/ChatViewController.h"
#include "src/chat/reminder/NewMessageReminder.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "tests/support/dbus/NotificationListener.h"
#include "tests/support/dbus/PrivateSessionBus.h"

namespace {

// Counts the messages the chat service hands its observers; told after the app's own observers,
// so a count reached means the app has seen those messages too.
struct Arrivals : chat::ChatObserver {
    // Counts messages that make no banner too, which is what lets a test wait for one that should
    // stay silent.
    void didReceiveMessage(const chat::Message&) override { ++count; }
    int count = 0;
};

// Parent 7 of class 12 signed in and chatting; parents 8 and 9 write from installations of
// their own. The app's window is not the active one until a test says so.
class MessageReminderTest : public AppFrameFixture {
  protected:
    // The order matters. The base SetUp sends banners to a folder without a bus, so the test's own
    // bus is set after it, and the replies are in place before the launch, whose class tab asks
    // for the unread counts at once.
    void SetUp() override {
        AppFrameFixture::SetUp();
        // The bus and the listener are members and already exist here; a failure in SetUp keeps
        // the test body from running.
        ASSERT_FALSE(bus.address().empty()) << bus.problem();
        ASSERT_TRUE(listener.listening());
        push::DesktopNotifications::shared().useBus(bus.address());
        ui::Window::setAttentionHandler([this] { ++attentionRequests; });
        server.answer("gethomenoread",
                      ok(core::Value::dictionary({{"noticecount", "0"}, {"spacecount", "0"}})));
        server.answer("getnickheadlist", userlist({}));
        logInWithClass("12");
        launch();
        logInChat();
        // Added after the launch and the chat login, so that it stands behind the app's own
        // observers.
        chat->addObserver(arrivals);
        // Last, because banners are made only while the app is inactive.
        app->applicationWillResignActive();
    }
    // The handler captures this fixture, so it has to be gone before the fixture is.
    void TearDown() override {
        ui::Window::setAttentionHandler({});
        AppFrameFixture::TearDown();
    }

    // An empty list stands for a directory that knows none of the accounts asked about.
    static testsupport::Reply userlist(std::initializer_list<core::Value> records) {
        return ok(core::Value::dictionary({{"userlist", core::Value::array(records)}}));
    }
    static core::Value named(const std::string& nickname) {
        return core::Value::dictionary({{"nickName", nickname}});
    }
    // The defaults make a direct message to parent 7 that carries a nickname; a group message
    // passes the group's id and true.
    void send(const std::string& from, const std::string& text, const core::Value& ext = named("李思琪爸爸"),
              const std::string& to = "p7", bool isGroup = false) {
        otherInstallation(from).sendMessage(to, isGroup, chat::MessageBody::makeText(text), ext);
    }
    // A message that makes a banner, so that everything sent before it has been handled too.
    void sendMarker() {
        // Tests that expect no banner cannot wait for one, so they wait for this one and count it
        // in. A failed assertion here leaves only this helper, not the test that called it.
        send("p9", "标记", named("标记"));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return !banners().empty() && banners().back().body == "标记"; }, 30000));
    }
    const std::vector<testsupport::NotificationListener::Banner>& banners() const {
        return listener.banners();
    }

    // The settings screen pushed onto the me tab, as the me tab's "系统设置" row pushes it.
    std::shared_ptr<systemSettingViewController> openSettings() {
        // The tab is tapped first, because the settings go onto the stack of whichever tab is
        // selected.
        tapTab(AppDelegate::kMeTab);
        systemSettingViewController::registerScreen();
        auto settings = std::static_pointer_cast<systemSettingViewController>(
            ScreenRegistry::make("systemSettingViewController"));
        settings->setHidesBottomBarWhenPushed(true);
        auto* nav = dynamic_cast<ui::NavigationController*>(tabs().selectedViewController());
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT and the
        // separate check before the push.
        EXPECT_NE(nav, nullptr);
        if (nav) nav->pushViewController(settings, false);
        finishAnimations();
        // The table needs a layout pass before its cells can be looked up.
        window->layoutIfNeeded();
        return settings;
    }
    // The reminder switch sits in the first row of the first section; a cell of another type there
    // makes the cast throw.
    ui::Switch& reminderSwitch(systemSettingViewController& settings) {
        return dynamic_cast<SettingsRowCell&>(tableCell(settings.table(), 0, 0)).reminderSwitch();
    }

    // Declared before the listener, whose initialiser reads its address. Members are destroyed in
    // reverse order, so the listener also goes before the bus.
    testsupport::PrivateSessionBus bus;
    testsupport::NotificationListener listener{bus.address()};
    int attentionRequests = 0;
    std::shared_ptr<Arrivals> arrivals = std::make_shared<Arrivals>();
};

TEST_F(MessageReminderTest, AMessageWhileTheWindowIsInactiveShowsABannerAndAsksForAttention) {
    send("p8", "明天春游[):]");
    ASSERT_TRUE(listener.waitForBanners(1));
    EXPECT_EQ(banners()[0].summary, "李思琪爸爸");
    // The bracketed emoticon code in the text arrives in the banner as an emoji.
    EXPECT_EQ(banners()[0].body, "明天春游😊");
    EXPECT_EQ(attentionRequests, 1);

    // Looking at the app again: nothing more.
    app->applicationDidBecomeActive();
    send("p8", "记得带水");
    // The message has to be handled while the app is still active. Resigning before it has arrived
    // could turn it into a banner and spoil the count.
    ASSERT_TRUE(testsupport::waitUntil([&] { return arrivals->count == 2; }, 30000));
    app->applicationWillResignActive();
    sendMarker();
    // The first message and the marker; the one that arrived while the app was active adds none.
    EXPECT_EQ(banners().size(), 2u);
    EXPECT_EQ(attentionRequests, 2) << "the marker's only";
}

TEST_F(MessageReminderTest, TheSenderIsNamedByTheDirectoryElseByTheNameTheMessageCarriesOrTheAccount) {
    // This message carries no name, so the one shown can only come from the directory, which lists
    // accounts by msgid.
    server.answer("getnickheadlist",
                  userlist({core::Value::dictionary({{"msgid", "p8"}, {"nickname", "李思琪爸爸"}})}));
    send("p8", "一", {});
    ASSERT_TRUE(listener.waitForBanners(1));
    EXPECT_EQ(banners()[0].summary, "李思琪爸爸") << "the banner waited for the directory";

    server.answer("getnickheadlist", userlist({}));
    // The directory now knows nobody, so the name inside the message is used. The sender is a new
    // account because p8 has already been named.
    send("dino", "二", core::Value::dictionary({{chat::Message::kCarriedNicknameKey, "Alice"}}));
    ASSERT_TRUE(listener.waitForBanners(2));
    EXPECT_EQ(banners()[1].summary, "Alice");
    // Neither source has a name here, which leaves the account itself.
    send("profanity", "三", {});
    ASSERT_TRUE(listener.waitForBanners(3));
    EXPECT_EQ(banners()[2].summary, "profanity");

    // A name the message gives cannot replace the directory's.
    send("p8", "四", named("班主任"));
    // The directory has answered with an empty list since the second message, so this name was
    // kept from its first answer.
    ASSERT_TRUE(listener.waitForBanners(4));
    EXPECT_EQ(banners()[3].summary, "李思琪爸爸");
}

TEST_F(MessageReminderTest, TheSettingsReminderSwitchTurnsBannersOffAndOnAndQuietHoursCount) {
    auto settings = openSettings();
    // Asked for each time: the table makes its cells afresh when the cache size comes.
    auto reminder = [&]() -> ui::Switch& { return reminderSwitch(*settings); };
    ASSERT_TRUE(reminder().isOn()) << "a fresh install reminds, and the switch says so";
    tap(reminder());
    ASSERT_FALSE(reminder().isOn());
    // Waits until the chat service holds the new setting; a message sent earlier could still be
    // judged by the old one.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return chat->pushOptions().noDisturbStatus == chat::PushOptions::AllDay; }));
    send("p8", "静音时");
    // The message did arrive, so the missing banner below comes from the switch and not from a
    // slow delivery.
    ASSERT_TRUE(testsupport::waitUntil([&] { return arrivals->count == 1; }, 30000));
    EXPECT_TRUE(banners().empty());
    EXPECT_EQ(attentionRequests, 0);

    tap(reminder());
    ASSERT_TRUE(reminder().isOn());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return chat->pushOptions().noDisturbStatus == chat::PushOptions::Off; }));
    send("p8", "提醒打开了");
    ASSERT_TRUE(listener.waitForBanners(1));
    EXPECT_EQ(banners()[0].body, "提醒打开了");
    EXPECT_EQ(attentionRequests, 1);

    struct Hours {
        int status, start, end, hour;
        bool reminds;
    };
    // Off and AllDay ignore the hours: Off reminds at 23 although that lies within 22 to 7, and
    // AllDay is silent at 12 although that lies outside. Custom hours may run past midnight, so 22
    // to 7 silences both 23 and 3. The end hour itself reminds again: 7 in the first range, and 14
    // in the range from 12 to 14.
    const Hours table[] = {
        {chat::PushOptions::Off, 22, 7, 23, true},      {chat::PushOptions::AllDay, 22, 7, 12, false},
        {chat::PushOptions::Custom, 22, 7, 23, false},  {chat::PushOptions::Custom, 22, 7, 3, false},
        {chat::PushOptions::Custom, 22, 7, 7, true},    {chat::PushOptions::Custom, 22, 7, 12, true},
        {chat::PushOptions::Custom, 12, 14, 13, false}, {chat::PushOptions::Custom, 12, 14, 14, true},
    };
    for (const auto& row : table) {
        chat::PushOptions options;
        options.noDisturbStatus = row.status;
        options.noDisturbStartHour = row.start;
        options.noDisturbEndHour = row.end;
        // The hour is passed in, so the result does not depend on the time the test runs.
        EXPECT_EQ(NewMessageReminder::remindsAt(options, row.hour), row.reminds)
            << row.status << " " << row.start << "-" << row.end << " at " << row.hour;
    }
}

TEST_F(MessageReminderTest, AClickOnABannerOpensItsConversationAndBringsTheWindowForward) {
    ChatViewController::registerScreen();
    int activations = 0;
    // The handler refers to a local counter, so it is removed at the end of the test.
    ui::setWindowActivationHandler([&] { ++activations; });
    // Starts away from the messages tab, so the click has to switch tabs as well as open the
    // conversation.
    tapTab(AppDelegate::kClassTab);
    auto* stack =
        dynamic_cast<ui::NavigationController*>(tabs().viewControllers()[AppDelegate::kMessageTab].get());
    ASSERT_NE(stack, nullptr);
    // Compared after the second click: two clicks may add only one screen.
    const std::size_t depth = stack->viewControllers().size();
    // Null unless the messages tab is selected and a conversation is on top of its stack, so a
    // conversation pushed behind another tab does not count.
    auto shownConversation = [&]() -> ChatViewController* {
        return tabs().selectedIndex() == AppDelegate::kMessageTab
                   ? dynamic_cast<ChatViewController*>(stack->topViewController())
                   : nullptr;
    };

    send("p8", "在吗");
    ASSERT_TRUE(listener.waitForBanners(1));
    // A reference into the listener's list, used only before further banners arrive, since a
    // growing vector may move its elements.
    const auto& actions = banners()[0].actions;
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[0], "default") << "a click on the banner is its default action";
    listener.clickBanner(banners()[0].id);
    ASSERT_TRUE(testsupport::waitUntil([&] { return shownConversation() != nullptr; }, 30000));
    finishAnimations();
    ChatViewController* conversation = shownConversation();
    EXPECT_EQ(conversation->chatter(), "p8");
    EXPECT_EQ(conversation->getTitle(), "李思琪爸爸");
    EXPECT_TRUE(conversation->isOnScreen());
    EXPECT_EQ(activations, 1);

    // The conversation on screen, with the window elsewhere: the parent is told all the same, and
    // a click brings the window forward without opening it twice.
    send("p8", "在看吗");
    ASSERT_TRUE(listener.waitForBanners(2));
    EXPECT_EQ(banners()[1].body, "在看吗");
    EXPECT_EQ(attentionRequests, 2);
    listener.clickBanner(banners()[1].id);
    // The conversation is already showing, so it cannot signal that the click was handled; the
    // activation count can.
    ASSERT_TRUE(testsupport::waitUntil([&] { return activations == 2; }, 30000));
    finishAnimations();
    EXPECT_EQ(stack->viewControllers().size(), depth + 1);
    // The same object, not a second screen for the same parent.
    EXPECT_EQ(shownConversation(), conversation);

    // A banner answers one click only.
    listener.clickBanner(banners()[0].id);
    // The marker's round trip gives the repeated click time to take effect before the count is
    // read.
    sendMarker();
    EXPECT_EQ(activations, 2);
    ui::setWindowActivationHandler({});
}

TEST_F(MessageReminderTest, AGroupBannerNamesTheGroup) {
    // A group message names its group beside its sender.
    chat->asyncJoinGroup("g12", {});
    otherInstallation("p9").asyncJoinGroup("g12", {});
    // Both sides must be members before the message is sent, and joining finishes later than the
    // calls return.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return chat->joinedGroups().size() == 1 && otherInstallation("p9").joinedGroups().size() == 1;
    }));
    send("p9", "群里说",
         core::Value::dictionary({{"nickName", "张一凡妈妈"}, {"groupName", "三年级二班家长群"}}), "g12",
         true);
    ASSERT_TRUE(listener.waitForBanners(1));
    // The sender comes first, then the group in full-width brackets.
    EXPECT_EQ(banners()[0].summary, "张一凡妈妈（三年级二班家长群）");
}

}  // namespace
