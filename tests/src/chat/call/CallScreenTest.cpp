/*
 * Drives the call screen through both directions of a call and checks its labels, buttons, sound
 * switches, alerts and the chat record left at the end. CallFixture supplies the user's call
 * service, the other party's service and a clock that advanceSeconds moves, so ring limits and
 * talk times need no real waiting. A test usually opens a screen with callOut or callIn, connects
 * it, acts by button or through the other party, and then polls until the change has arrived.
 * Audio, directory answers and faults have to be set before the step that uses them.
 */
#include <gtest/gtest.h>

#include "CallFixture.h"
#include "platform/core/NotificationCenter.h"
#include "src/chat/call/IncomingCallPresenter.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "tests/support/EventLoop.h"

namespace {

using chat::CallReason;
using chat::CallStatus;
using Type = CallSessionViewController::CallType;

// Compares with the screen's root view itself, so a view nested deeper does not count.
bool inView(const ui::View& view, CallSessionViewController& screen) {
    return view.superview() == screen.view().get();
}

// Looks at the view alone: it must have a parent and not be hidden, but a hidden parent is not
// noticed.
bool shows(const ui::View& view) {
    return view.superview() && !view.isHidden();
}

}  // namespace

class CallScreenTest : public CallFixture {
  protected:
    // Connects the screen's call: the other party answers an outgoing call; this user answers
    // an incoming one.
    void connect(CallSessionViewController& screen) {
        // Which side accepts depends on the direction. The fatal assertions here leave this helper
        // but not the calling test, as is usual with gtest.
        if (screen.callType() == Type::Out) {
            ASSERT_FALSE(peerCalls().acceptCall(screen.callSession()->sessionId));
        } else {
            tap(screen.answerButton());
        }
        ASSERT_TRUE(waitForStatus(screen, CallStatus::Connected));
    }
};

// How a call ends, and the record each side of the status table writes.
struct EndCase {
    // Also becomes the test's name suffix, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    Type type;
    bool connected;
    // Seconds the clock moves before the end; 0 with connected set makes a call that ends before
    // its first second.
    int talkSeconds;
    enum Ender { MyHangUp, PeerEnds, NoAnswer } ender;
    // Used with PeerEnds; the rows with another ender leave it empty.
    CallReason peerReason;
    const char* record;
};

// gtest finds this by argument lookup and prints the case by its name instead of its raw bytes, so
// it has to stay in the namespace of EndCase.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class CallEndTest : public CallScreenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CallEndTest, WritesTheRecordAndCloses) {
    const EndCase& c = GetParam();
    // The ring limit belongs to the calling side, so an incoming call needs it on the other
    // party's service. It is set before the call is made and equals the five seconds advanced
    // below.
    if (c.ender == EndCase::NoAnswer) (c.type == Type::Out ? calls() : peerCalls()).setRingSeconds(5);
    auto screen = c.type == Type::Out ? callOut() : callIn();
    ASSERT_TRUE(screen);
    // Copied now, because the screen may be gone by the time the services are asked about the
    // call.
    const std::string id = screen->callSession()->sessionId;
    if (c.connected) connect(*screen);
    advanceSeconds(c.talkSeconds);

    std::vector<core::Value> posted;
    // Registered before the call is ended, so the notification of the new record cannot slip by.
    auto watch = core::NotificationCenter::defaultCenter().addObserver(
        "insertCallMessage", [&](const core::Notification& n) { posted.push_back(n.object); });
    switch (c.ender) {
        case EndCase::MyHangUp:
            // One button serves three cases: declining a ringing call, cancelling one's own and
            // ending a conversation.
            tap(screen->hangupButton());
            break;
        case EndCase::PeerEnds:
            ASSERT_FALSE(peerCalls().endCall(id, c.peerReason));
            break;
        case EndCase::NoAnswer:
            advanceSeconds(5);
            break;
    }
    // Lets the test see whether the screen still exists without keeping it alive.
    std::weak_ptr<CallSessionViewController> weak = screen;
    auto* shown = screen.get();
    screen.reset();  // a hang-up lets the screen go at once; its record comes all the same
    ASSERT_TRUE(testsupport::waitUntil([&] { return !lastRecord().empty(); }));
    EXPECT_EQ(lastRecord(), c.record);
    // The user's own call record counts as read and is addressed to the other party, whoever
    // placed the call.
    auto record = chat::ChatService::shared().latestMessage(kPeer);
    EXPECT_TRUE(record->isRead);
    EXPECT_EQ(record->to, kPeer);
    // Exactly one, so a record written twice would fail here. The notification carries the id of
    // the message.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].str(), record->messageId);
    EXPECT_TRUE(waitUntilClosed(*shown));
    // The labels can be checked just where something else still holds the screen; after a hang-up
    // it may already be freed.
    if (auto alive = weak.lock()) {
        EXPECT_EQ(alive->statusLabel().text(), CallSessionViewController::kHungUp);
        // The buttons must be taken out of the view, not merely hidden.
        EXPECT_FALSE(alive->hangupButton().superview());
        EXPECT_FALSE(alive->answerButton().superview());
    }
    // This side forgets the call at once, while the other party hears of the end later and gets a
    // wait.
    EXPECT_FALSE(calls().callSession(id));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !peerCalls().callSession(id); }));
}

// One second of talk is the dividing line. InEndedUnderASecond is connected with 0 seconds and
// gets the same record as a declined call, while InTalkedPeerHangup with 1 second gets that of an
// ended one. Once there has been talk, neither the direction nor the reason given changes the
// record.
INSTANTIATE_TEST_SUITE_P(
    StatusTable, CallEndTest,
    ::testing::Values(
        EndCase{"InRejectedHere", Type::In, false, 0, EndCase::MyHangUp, {}, "拒接语音通话"},
        EndCase{"InCancelledByCaller", Type::In, false, 0, EndCase::PeerEnds, CallReason::Hangup,
                "对方取消语音通话"},
        EndCase{"InUnansweredInTime", Type::In, false, 0, EndCase::NoAnswer, {}, "对方取消语音通话"},
        EndCase{"InEndedUnderASecond", Type::In, true, 0, EndCase::PeerEnds, CallReason::Reject,
                "拒接语音通话"},
        EndCase{"InTalkedHungUpHere", Type::In, true, 2, EndCase::MyHangUp, {}, "语音通话结束"},
        EndCase{"InTalkedPeerHangup", Type::In, true, 1, EndCase::PeerEnds, CallReason::Hangup,
                "语音通话结束"},
        EndCase{"InTalkedPeerReject", Type::In, true, 2, EndCase::PeerEnds, CallReason::Reject,
                "语音通话结束"},
        EndCase{"OutCancelledHere", Type::Out, false, 0, EndCase::MyHangUp, {}, "取消语音通话"},
        EndCase{"OutRejected", Type::Out, false, 0, EndCase::PeerEnds, CallReason::Reject,
                "对方拒接语音通话"},
        EndCase{"OutUnanswered", Type::Out, false, 0, EndCase::NoAnswer, {}, "对方拒接语音通话"},
        EndCase{"OutEndedUnderASecond", Type::Out, true, 0, EndCase::PeerEnds, CallReason::Hangup,
                "取消语音通话"},
        EndCase{"OutTalkedHungUpHere", Type::Out, true, 2, EndCase::MyHangUp, {}, "语音通话结束"},
        EndCase{"OutTalkedPeerHangup", Type::Out, true, 1, EndCase::PeerEnds, CallReason::Hangup,
                "语音通话结束"},
        EndCase{"OutTalkedPeerReject", Type::Out, true, 2, EndCase::PeerEnds, CallReason::Reject,
                "语音通话结束"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallScreenTest, OutgoingCallConnectsAndCounts) {
    auto screen = callOut();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->statusLabel().text(), CallSessionViewController::kConnecting);
    // The name comes from the directory after the screen has opened, so it must be waited for.
    ASSERT_TRUE(waitForName(*screen));
    EXPECT_EQ(screen->nameLabel().text(), kPeerName);
    EXPECT_FALSE(screen->answerButton().superview());
    EXPECT_TRUE(inView(screen->hangupButton(), *screen));
    // With nothing to answer, the hang-up button takes the wide place: 200 points from x 60, at y
    // 568 - 120 = 448.
    EXPECT_EQ(screen->hangupButton().frame(), ui::Rect(60, 568 - 120, 200, 40));
    for (ui::View* v : std::initializer_list<ui::View*>{&screen->silenceButton(), &screen->silenceLabel(),
                                                        &screen->speakerOutButton(), &screen->outLabel()})
        EXPECT_TRUE(shows(*v));
    render("call-outgoing");

    connect(*screen);
    EXPECT_EQ(screen->statusLabel().text(), CallSessionViewController::kTalking);
    // The count begins when the call connects, so time spent dialling is not part of it.
    EXPECT_EQ(screen->callLength(), 0);
    advanceSeconds(65);
    EXPECT_EQ(screen->timeLabel().text(), "01:05");
    render("call-talking");
    EXPECT_TRUE(root->presentedViewController() == screen.get());
}

TEST_F(CallScreenTest, IncomingCallWaitsThenAnswers) {
    auto screen = callIn();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->statusLabel().text(), CallSessionViewController::kWaiting);
    // Blank and not 00:00 while the call rings.
    EXPECT_EQ(screen->timeLabel().text(), "");
    // The two buttons share the row: hang-up covers x 30 to 130 and answer covers 190 to 290.
    EXPECT_EQ(screen->hangupButton().frame(), ui::Rect(30, 568 - 120, 100, 40));
    EXPECT_EQ(screen->answerButton().frame(), ui::Rect(160 + 30, 568 - 120, 100, 40));
    EXPECT_TRUE(inView(screen->answerButton(), *screen));
    EXPECT_EQ(screen->answerButton().currentTitle(), "接听");
    // An incoming call shows the sound switches once it is connected, unlike an outgoing one,
    // which has them from the start.
    for (ui::View* v : std::initializer_list<ui::View*>{&screen->silenceButton(), &screen->silenceLabel(),
                                                        &screen->speakerOutButton(), &screen->outLabel()})
        EXPECT_TRUE(v->isHidden());
    render("call-incoming");

    tap(screen->answerButton());
    EXPECT_EQ(hints(), std::vector<std::string>{CallSessionViewController::kAnswering});
    ASSERT_TRUE(waitForStatus(*screen, CallStatus::Connected));
    EXPECT_EQ(screen->statusLabel().text(), CallSessionViewController::kTalking);
    EXPECT_FALSE(screen->answerButton().superview());
    // With the answer button gone, hang-up widens to the frame it has in an outgoing call.
    EXPECT_EQ(screen->hangupButton().frame(), ui::Rect(60, 568 - 120, 200, 40));
    EXPECT_TRUE(shows(screen->silenceButton()));
    EXPECT_TRUE(shows(screen->speakerOutButton()));
    // The other party learns of the connection by a message of its own, which may come after this
    // screen's change.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return peerCalls().callSession(screen->callSession()->sessionId)->status == CallStatus::Connected;
    }));
}

// The caller is named as the chat user directory names him, in either direction; an account the
// directory knows nothing of (or a directory that does not answer) shows as the account.
struct NameCase {
    const char* name;
    Type type;
    // What the directory server replies, including a connection closed without an answer.
    testsupport::Reply directory;
    std::string shown;
};

class CallNameTest : public CallScreenTest, public testing::WithParamInterface<NameCase> {};

// The record names the person as 1002, while the chat account is zel1002.
testsupport::Reply peerRecord() {
    return testsupport::Reply::json(
        R"({"code":"200","userlist":[{"msgid":"1002","nickname":"张一凡妈妈","headphoto":""}]})");
}

TEST_P(CallNameTest, TheOtherPartyIsNamedByTheDirectory) {
    // Set before the screen opens, since opening it is what sets off the request.
    server.answer("getnickheadlist", GetParam().directory);
    auto screen = GetParam().type == Type::In ? callIn() : callOut();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitForName(*screen));
    EXPECT_EQ(screen->nameLabel().text(), GetParam().shown);
}

// An empty user list and a closed connection must end alike, with the account shown in place of a
// name.
INSTANTIATE_TEST_SUITE_P(
    Directory, CallNameTest,
    testing::Values(NameCase{"Incoming", Type::In, peerRecord(), "张一凡妈妈"},
                    NameCase{"Outgoing", Type::Out, peerRecord(), "张一凡妈妈"},
                    NameCase{"Unknown", Type::Out,
                             testsupport::Reply::json(R"({"code":"200","userlist":[]})"), "zel1002"},
                    NameCase{"NoAnswer", Type::In, testsupport::Reply::closed(), "zel1002"}),
    [](const auto& info) { return std::string(info.param.name); });

// A caller the directory already knows is named at once, without asking the server again.
TEST_F(CallScreenTest, AKnownCallerIsNamedAtOnce) {
    // Set when the directory delivers the expected name, which shows that it is now known before
    // the screen opens.
    bool known = false;
    chartUserInfoManager::shared().nickNameWhenKnown(
        kPeer, [&](const std::string& name) { known = name == kPeerName; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return known; }));
    // Counted after that first lookup, so a further request by the screen would show as a
    // difference.
    const std::size_t asked = requestsOf("getnickheadlist").size();
    auto screen = callIn();
    ASSERT_TRUE(screen);
    // Read with no wait in between: the name must be there as soon as the screen is.
    EXPECT_EQ(screen->nameLabel().text(), kPeerName);
    EXPECT_EQ(requestsOf("getnickheadlist").size(), asked);
}

TEST_F(CallScreenTest, CallToAnAccountNotOnlineFails) {
    chat::ChatError error;
    // Placing the call succeeds even though nobody is there; the failure arrives afterwards as a
    // change of status.
    auto session = calls().makeVoiceCall("zel1003", &error);
    ASSERT_TRUE(session);
    auto screen = CallSessionViewController::initCallOutWithSession(*session);
    present(screen);
    ASSERT_TRUE(waitForStatus(*screen, CallStatus::Disconnected));
    EXPECT_EQ(screen->statusLabel().text(), CallSessionViewController::kFailed);
    // Looked up under the account that was called, which is not the fixture's usual peer.
    auto record = chat::ChatService::shared().latestMessage("zel1003");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->firstBody()->text, "语音通话失败");
    auto alert = checkedAlert("错误", "对方不在线，暂时无法接通", {"确定"});
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), CallSessionViewController::kAlertTag);
    pressAlertButton("确定");
    finishAnimations();
    EXPECT_EQ(root->presentedViewController(), screen.get());  // the screen stays open
}

TEST_F(CallScreenTest, SoundThatCannotBeSetUpFailsTheAnsweredCall) {
    auto screen = callIn();
    ASSERT_TRUE(screen);
    // Set while the call rings, so that it is the answering that runs into the failure.
    calls().setMediaError(chat::ChatError(chat::CallService::CallMediaFailed, "没有声音设备"));
    tap(screen->answerButton());
    ASSERT_TRUE(waitForStatus(*screen, CallStatus::Disconnected));
    EXPECT_EQ(screen->statusLabel().text(), CallSessionViewController::kFailed);
    EXPECT_EQ(lastRecord(), "语音通话失败");
    EXPECT_TRUE(checkedAlert("错误", "通话的声音没有接通，通话已结束", {"确定"}))
        << "the parent's words, not the service's";
    // The caller hears of the failure as an ended call.
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return !peerCalls().callSession(screen->callSession()->sessionId); }));
}

TEST_F(CallScreenTest, AnsweringWithoutAMicrophoneSaysSoAndTheCallRingsOn) {
    // The members are microphone, receiver and loudspeaker, in that order; here the microphone is
    // missing.
    calls().setAudio({nullptr, heard, nullptr});
    auto screen = callIn();
    ASSERT_TRUE(screen);
    tap(screen->answerButton());
    // The sole hint: the one that says the call is being answered must not appear as well.
    EXPECT_EQ(hints(), std::vector<std::string>{"没有可用的麦克风"});
    EXPECT_EQ(calls().callSession(screen->callSession()->sessionId)->status, CallStatus::Ringing);
    EXPECT_TRUE(inView(screen->answerButton(), *screen)) << "the parent may still turn it down";
    EXPECT_EQ(screen->statusLabel().text(), CallSessionViewController::kWaiting);
}

TEST_F(CallScreenTest, AnsweredCallWhoseSoundNeverComesFailsInTime) {
    auto screen = callIn();
    ASSERT_TRUE(screen);
    // Holds the call in Answered: accepted by the user, but with no sound path yet.
    calls().setMediaStalls(true);
    tap(screen->answerButton());
    ASSERT_TRUE(waitForStatus(*screen, CallStatus::Answered));
    // Checks both sides of the limit: one second short the call still exists, and the next second
    // ends it.
    advanceSeconds(chat::CallService::kConnectSeconds - 1);
    EXPECT_TRUE(calls().callSession(screen->callSession()->sessionId));  // still waiting
    advanceSeconds(1);
    ASSERT_TRUE(waitForStatus(*screen, CallStatus::Disconnected));
    EXPECT_EQ(screen->statusLabel().text(), CallSessionViewController::kFailed);
    EXPECT_EQ(lastRecord(), "语音通话失败");
    // The caller hears of the failure as an ended call.
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return !peerCalls().callSession(screen->callSession()->sessionId); }));
}

TEST_F(CallScreenTest, AnotherCallsChangeIsIgnored) {
    auto screen = callOut();
    ASSERT_TRUE(screen);
    // Has the same peer but another id, so the screen has to tell calls apart by id and not by
    // person.
    const chat::CallSession other{"another-call", kPeer, false, CallStatus::Disconnected};
    // An end, a failure and a connection are tried in turn, since each would leave its own trace:
    // a record, an alert or a running clock.
    screen->didCallStatusChange(other, CallReason::Hangup, std::nullopt);
    screen->didCallStatusChange(other, CallReason::Failure, chat::ChatError(1042, "lost"));
    screen->didCallStatusChange({"another-call", kPeer, false, CallStatus::Connected}, CallReason::None,
                                std::nullopt);
    // Gives work put off to the event loop a chance to run before the test claims that nothing
    // happened.
    testsupport::spinEventLoop(20);
    EXPECT_EQ(screen->statusLabel().text(), CallSessionViewController::kConnecting);
    EXPECT_EQ(lastRecord(), "");
    EXPECT_FALSE(shownAlert());
    // A clock started by the foreign Connected would show a time by now.
    advanceSeconds(2);
    EXPECT_EQ(screen->timeLabel().text(), "");
    EXPECT_EQ(root->presentedViewController(), screen.get());
}

TEST_F(CallScreenTest, DurationReadsAsAClock) {
    // Minutes and seconds have two digits, and hours appear from 3600 on without padding. For
    // example 36000 + 61 is 10 hours, 1 minute and 1 second, so 10:01:01.
    const std::pair<int, const char*> cases[] = {
        {1, "00:01"},    {59, "00:59"},     {60, "01:00"},     {65, "01:05"},
        {3599, "59:59"}, {3600, "1:00:00"}, {3605, "1:00:05"}, {36000 + 61, "10:01:01"}};
    for (auto [seconds, text] : cases)
        EXPECT_EQ(CallSessionViewController::durationText(seconds), text) << seconds;

    auto screen = callOut();
    ASSERT_TRUE(screen);
    connect(*screen);
    advanceSeconds(59);
    EXPECT_EQ(screen->timeLabel().text(), "00:59");
    // Moves on by the difference, so the call has lasted 3605 seconds in all and the label passes
    // from minutes to hours.
    advanceSeconds(3605 - 59);
    EXPECT_EQ(screen->timeLabel().text(), "1:00:05");
}

TEST_F(CallScreenTest, MuteSilencesWhatTheOtherSideHears) {
    auto screen = callOut();
    ASSERT_TRUE(screen);
    connect(*screen);
    advanceSeconds(1);
    EXPECT_GT(peerHeard->level(), 1000);

    tap(screen->silenceButton());
    EXPECT_TRUE(screen->silenceButton().isSelected());
    EXPECT_TRUE(calls().isMuted(screen->callSession()->sessionId));
    render("call-muted");
    // Marks where the muted stretch begins, so the tone heard earlier does not count in its level.
    std::size_t mark = peerHeard->size();
    advanceSeconds(1);
    // Samples keep arriving while muted, so silence is sent and the stream does not stop.
    EXPECT_GT(peerHeard->size(), mark + 40000);  // the call goes on, in silence
    EXPECT_EQ(peerHeard->level(mark), 0);

    tap(screen->silenceButton());
    EXPECT_FALSE(screen->silenceButton().isSelected());
    // Marked again, so the level covers just what came after the switch was turned back.
    mark = peerHeard->size();
    advanceSeconds(1);
    EXPECT_GT(peerHeard->level(mark), 1000);
}

TEST_F(CallScreenTest, LoudspeakerTakesTheOtherSidesVoice) {
    auto screen = callIn();
    ASSERT_TRUE(screen);
    connect(*screen);
    advanceSeconds(1);
    EXPECT_GT(heard->level(), 1000);
    // The earpiece is where sound goes at first.
    EXPECT_EQ(heardOnSpeaker->size(), 0u);

    tap(screen->speakerOutButton());
    EXPECT_TRUE(screen->speakerOutButton().isSelected());
    const std::size_t earpiece = heard->size();
    advanceSeconds(1);
    // The size must not change at all: the voice moves to the loudspeaker and is not played on
    // both.
    EXPECT_EQ(heard->size(), earpiece);
    EXPECT_GT(heardOnSpeaker->level(), 1000);

    tap(screen->speakerOutButton());
    EXPECT_FALSE(screen->speakerOutButton().isSelected());
    const std::size_t speaker = heardOnSpeaker->size();
    advanceSeconds(1);
    EXPECT_EQ(heardOnSpeaker->size(), speaker);
    // Measured from where the earpiece had stopped, so the sound before the switch cannot make
    // this pass.
    EXPECT_GT(heard->level(earpiece), 1000);
}

TEST_F(CallScreenTest, NoLoudspeakerNoSwitch) {
    // Keeps the microphone and gives no loudspeaker. It is set before the call because the screen
    // is checked right after opening.
    calls().setAudio({calls().audio().microphone, heard, nullptr});
    auto screen = callOut();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(shows(screen->silenceButton()));
    EXPECT_TRUE(screen->speakerOutButton().isHidden());
    EXPECT_TRUE(screen->outLabel().isHidden());
}

TEST_F(CallScreenTest, SomeoneCallingBringsUpTheScreen) {
    // Started before the call is placed and kept in a local, so it is there when the call arrives.
    auto presenter = IncomingCallPresenter::start();
    chat::ChatError error;
    auto session = peerCalls().makeVoiceCall(kMe, &error);
    ASSERT_TRUE(session);
    ASSERT_TRUE(testsupport::waitUntil([&] { return root->presentedViewController() != nullptr; }));
    finishAnimations();
    // Gives null if some other controller was presented, which the assertion below reports.
    auto* screen = dynamic_cast<CallSessionViewController*>(root->presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->callType(), Type::In);
    // Both parties know the call by the same id.
    EXPECT_EQ(screen->callSession()->sessionId, session->sessionId);
    ASSERT_TRUE(waitForName(*screen));
    EXPECT_EQ(screen->nameLabel().text(), kPeerName);
    tap(screen->answerButton());
    EXPECT_TRUE(waitForStatus(*screen, CallStatus::Connected));
}
