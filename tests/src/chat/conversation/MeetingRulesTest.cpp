/*
 * Checks when a group chat is closed for writing and which button stands at the right of its
 * navigation bar. The decision is tested first by itself, as a table of plain values passed to
 * MeetingRules::decide, and then on real screens opened with the matching properties. Those screen
 * tests follow the button to its effect: stopping the meeting through the server, or opening the
 * group's files. Both the refused stop and the chats without a stop button are checked for what
 * must not happen.
 */
#include <gtest/gtest.h>

#include "ConversationFixture.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Label.h"

namespace {

using Button = MeetingRules::RightButton;

// One row of the table: the first five values after the name go into decide, the last two are what
// it must return.
struct RuleCase {
    const char* name;
    const char* meetingID;
    bool enableChart;
    const char* status;
    bool isInMessageList;
    int usertype;
    bool overlay;
    Button button;
};

class MeetingRuleTable : public testing::TestWithParam<RuleCase> {};

// decide works from its arguments alone, so no screen, server or sign-in is needed here.
TEST_P(MeetingRuleTable, DecidesTheOverlayAndTheButton) {
    const RuleCase& c = GetParam();
    const MeetingRules rules =
        MeetingRules::decide(c.meetingID, c.enableChart, c.status, c.isInMessageList, c.usertype);
    EXPECT_EQ(rules.endedOverlay, c.overlay);
    EXPECT_EQ(rules.rightButton, c.button);
}

// The overlay needs a meeting ID and either enableChart false or status "0":
// "EndedButStatusRunning" has it despite status "1", "PlainGroup" lacks it despite "0". In the
// message list, user type 1 gets FileIcon with or without a meeting, and others get File for a
// meeting only. Outside the list a meeting gets Close, except in "ListEnded", where enableChart is
// false and the status is empty.
INSTANTIATE_TEST_SUITE_P(
    Openers, MeetingRuleTable,
    testing::Values(RuleCase{"ListRunning", "7", true, "", false, 0, false, Button::Close},
                    RuleCase{"ListEnded", "7", false, "", false, 0, true, Button::None},
                    RuleCase{"ConversationsEnded", "7", true, "0", false, 0, true, Button::Close},
                    RuleCase{"ConversationsRunning", "7", true, "1", false, 0, false, Button::Close},
                    RuleCase{"ConversationsNoRecord", "7", true, "", false, 0, false, Button::Close},
                    RuleCase{"GroupsEnded", "7", true, "0", true, 0, true, Button::File},
                    RuleCase{"GroupsRunning", "7", true, "1", true, 0, false, Button::File},
                    RuleCase{"TeacherInOwnGroups", "7", true, "0", true, 1, true, Button::FileIcon},
                    RuleCase{"TeacherInPlainGroup", "", true, "", true, 1, false, Button::FileIcon},
                    RuleCase{"PlainGroup", "", true, "0", false, 0, false, Button::None},
                    RuleCase{"PlainGroupFromGroups", "", true, "", true, 0, false, Button::None},
                    RuleCase{"SingleChat", "", true, "", false, 0, false, Button::None},
                    RuleCase{"EndedButStatusRunning", "7", false, "1", false, 0, true, Button::Close}),
    [](const auto& info) { return std::string(info.param.name); });

class MeetingScreenTest : public ConversationFixture {
  protected:
    // No status is passed, so enableChart alone says whether the meeting runs. The group's id and
    // the meeting's ID differ on purpose in value, which lets a test tell which of them was sent.
    std::shared_ptr<ChatViewController> openMeeting(bool running) {
        return open(core::Value::dictionary({{"chatter", "m3101"},
                                             {"isGroup", true},
                                             {"title", "期中家长会"},
                                             {"enableChart", running},
                                             {"meetingID", "7104"}}));
    }
    // Empty both for a missing button and for one that shows only an icon, so a test that expects
    // the icon checks rightButton() first.
    static std::string buttonTitle(ChatViewController& screen) {
        return screen.rightButton() ? screen.rightButton()->title(ui::ControlStateNormal) : "";
    }
};

TEST_F(MeetingScreenTest, AnEndedMeetingIsReadOnlyWithoutAButton) {
    auto screen = openMeeting(false);
    ASSERT_NE(screen->endedOverlay(), nullptr);
    auto* label = dynamic_cast<ui::Label*>(screen->endedOverlay());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), ChatViewController::kEndedText);
    // The frame is in the tool bar's own coordinates, so equality with its bounds means nothing of
    // the bar is left uncovered.
    EXPECT_EQ(label->frame(), screen->toolBar().bounds()) << "the whole input bar";
    EXPECT_FALSE(screen->toolBar().isUserInteractionEnabled());
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_EQ(screen->getTitle(), "期中家长会");
    render("meeting-ended");
}

// Follows a successful stop in order: request, server's message, one notification for the list,
// then the delayed exit.
TEST_F(MeetingScreenTest, StoppingARunningMeetingTellsTheListAndLeaves) {
    auto screen = openMeeting(true);
    EXPECT_EQ(screen->endedOverlay(), nullptr);
    ASSERT_NE(screen->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_EQ(buttonTitle(*screen), "关闭");
    int told = 0;
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        "closeMeetingSuccess", [&](const core::Notification&) { ++told; });
    // The server's wording differs from the usual text: its code decides.
    server.answer("stopparentmeet", testsupport::Reply::json(R"({"code":"200","message":"家长会已关闭"})"));
    tapAndWaitForReply(*screen->navigationItem().rightBarButtonItem()->customView());
    const auto request = requestsOf("stopparentmeet").at(0);
    // The request's meetid is the chatter "m3101" and not the meetingID "7104".
    EXPECT_EQ(request.field("meetid"), "m3101") << "the meeting's group";
    EXPECT_EQ(request.field("userid"), "1001");
    EXPECT_EQ(progressSuccess(), "家长会已关闭");
    EXPECT_EQ(told, 1);
    // 1.4 s is just short of the 1.5 s delay and the next 0.2 s makes 1.6, so the two steps
    // enclose the moment of leaving.
    advanceSeconds(1.4);
    EXPECT_EQ(nav->topViewController(), screen.get());
    advanceSeconds(0.2);
    finishAnimations();
    EXPECT_NE(nav->topViewController(), screen.get()) << "leaves 1.5 s later";
}

// Two kinds of failure: a refusal shows the server's own words, while a dropped connection has
// none to show and gets the fixed text. After either one the screen stays and the list is told
// nothing.
TEST_F(MeetingScreenTest, ARefusedStopKeepsTheScreen) {
    auto screen = openMeeting(true);
    int told = 0;
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        "closeMeetingSuccess", [&](const core::Notification&) { ++told; });
    server.answer("stopparentmeet",
                  testsupport::Reply::json(R"({"code":"403","message":"只有发起人可以结束"})"));
    tapAndWaitForReply(*screen->navigationItem().rightBarButtonItem()->customView());
    EXPECT_EQ(progressError(), "只有发起人可以结束");
    // The first error is cleared away so that the text read next can only belong to the second
    // attempt.
    closeOverlays();
    server.answer("stopparentmeet", testsupport::Reply::closed());
    tapAndWaitForReply(*screen->navigationItem().rightBarButtonItem()->customView());
    EXPECT_EQ(progressError(), ChatViewController::kStopFailure);
    // Longer than the 1.5 s after which a successful stop leaves, so a wrongly started exit would
    // have happened by now.
    advanceSeconds(2);
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), screen.get());
    EXPECT_EQ(told, 0);
}

TEST_F(MeetingScreenTest, AnOrdinaryChatHasNoButtonThatCouldStopAMeeting) {
    for (bool group : {false, true}) {
        auto screen =
            open(core::Value::dictionary({{"chatter", group ? "g1" : "zel1101"}, {"isGroup", group}}));
        EXPECT_EQ(screen->navigationItem().rightBarButtonItem(), nullptr) << group;
        EXPECT_EQ(screen->endedOverlay(), nullptr);
        // Takes the screen off again so that the second round starts from the same stack.
        nav->popViewController(false);
    }
    expectNothingSent("stopparentmeet");
}

// Status "0" ends the meeting, yet being in the message list gives the file button in place of the
// one that stops it. The files stay reachable although the input is covered.
TEST_F(MeetingScreenTest, FromOnesGroupsTheButtonOpensTheFiles) {
    auto screen = open(core::Value::dictionary({{"chatter", "m3101"},
                                                {"isGroup", true},
                                                {"meetingID", "7104"},
                                                {"status", "0"},
                                                {"isInMessageList", true}}));
    EXPECT_NE(screen->endedOverlay(), nullptr);
    EXPECT_EQ(buttonTitle(*screen), "文件");
    tap(*screen->navigationItem().rightBarButtonItem()->customView());
    finishAnimations();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "fileManagerMainViewController");
    // The file screen gets the group's id, not the meeting's.
    EXPECT_EQ(opened[0].properties["ID"].str(), "m3101");
    expectNothingSent("stopparentmeet");
}

TEST_F(MeetingScreenTest, ATeacherGetsTheFileIconInAnyOfHisGroups) {
    // Signed in before the screen is opened, so that it is built for this user.
    signIn("2");
    auto screen =
        open(core::Value::dictionary({{"chatter", "g1"}, {"isGroup", true}, {"isInMessageList", true}}));
    // Needed before the title check, because an absent button would also give an empty title.
    ASSERT_NE(screen->rightButton(), nullptr);
    EXPECT_EQ(buttonTitle(*screen), "");
    tap(*screen->navigationItem().rightBarButtonItem()->customView());
    finishAnimations();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].properties["ID"].str(), "g1");
    expectNothingSent("stopparentmeet");
}

TEST_F(MeetingScreenTest, OpeningMarksTheConversationReadAndTellsTheBadge) {
    int told = 0;
    // Registered before opening, since the notification is posted while the screen opens.
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        "messageTag", [&](const core::Notification&) { ++told; });
    openMeeting(true);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(chat->unreadMessagesCount("m3101"), 0u);
}

}  // namespace
