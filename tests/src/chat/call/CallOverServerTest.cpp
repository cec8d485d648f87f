/*
 * Places real voice calls between app installations that live in one process and talk through a
 * private Prosody server with TURN. An Installation logs in a chat service, builds a call service
 * on it and captures what it hears. A call dialled with callOut reaches the other side's Ringing
 * observer, and screenForRinging builds the answering screen from it. The tests then press the
 * screens' actions and check status, sound, chat records and, in one case, the captured packets.
 * Calls run in real time, so results are polled for, and an installation must be logged in before
 * a call can ring on it.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "platform/chat/XmppCallService.h"
#include "platform/chat/XmppChatService.h"
#include "platform/media/AudioInput.h"
#include "platform/media/SecureAudioSession.h"
#include "src/chat/call/CallSessionViewController.h"
#include "tests/platform/chat/ChatTestHelpers.h"
#include "tests/platform/chat/PrivateProsody.h"
#include "tests/support/EventLoop.h"
#include "tests/support/calls/LoopbackCapture.h"
#include "tests/support/calls/MediaTraffic.h"
#include "tests/support/calls/SoundServerStandIn.h"
#include "tests/support/media/TestMedia.h"

namespace {

using chat::CallStatus;
using chattest::PrivateProsody;
// Captured sound is counted in samples, so a size() of 2 * kSecond means two seconds heard.
constexpr std::size_t kSecond = chat::CallAudio::kSampleRate;
// Upper limit for one wait. It is long because logins, call setup and sound run in real time
// against a real server.
constexpr int kWaitMs = 60000;

// Tells which calls ring on an installation.
struct Ringing : chat::CallObserver {
    // Calls are appended in order of arrival, so back() is the latest one and size() tells how
    // often this installation rang.
    void didReceiveCall(const chat::CallSession& session) override { calls.push_back(session); }
    std::vector<chat::CallSession> calls;
};

// One installation of the app against the private Prosody: its chat service logged in, its
// call service beside it, what it hears captured.
struct Installation {
    // Declared first and so destroyed last: the storage folder outlives the chat service that
    // writes into it.
    QTemporaryDir folder;
    std::string account;
    std::unique_ptr<chat::XmppChatService> chat;
    std::unique_ptr<chat::XmppCallService> calls;
    // Shared with the call service as its receiver, so a test can read the sound here while the
    // call is still running.
    std::shared_ptr<chat::CallAudioCapture> heard = std::make_shared<chat::CallAudioCapture>();
    std::shared_ptr<Ringing> ringing = std::make_shared<Ringing>();

    // An empty microphoneFile leaves the microphone unset. With logIn false the services are built
    // but the account never comes online, which stands for a person who is away.
    Installation(const std::string& name, const std::string& microphoneFile, bool logIn = true,
                 bool relayOnly = false)
        : account(name) {
        chat = std::make_unique<chat::XmppChatService>();
        chat->setStorageFolder(folder.path().toStdString());
        // registerApp hands back an error, so a false value means that it worked. The same reading
        // applies to the other EXPECT_FALSE checks on service calls.
        EXPECT_FALSE(chat->registerApp("parents#parentsapp", "pstore", PrivateProsody::shared()->config()));
        if (logIn) {
            auto outcome = chattest::loginAndWait(*chat, account, PrivateProsody::kPassword);
            EXPECT_TRUE(outcome.finished && !outcome.error) << account;
            // The server answers in order: once the roster has come, it has taken the
            // installation's presence, and a call to the account reaches it.
            bool fetched = false;
            chat->asyncFetchBuddyList([&](const auto&, const auto&) { fetched = true; });
            EXPECT_TRUE(testsupport::waitUntil([&] { return fetched; }, kWaitMs));
        }
        // The call service works on this chat service by reference, so it is created after it and
        // has to be gone before it.
        calls = std::make_unique<chat::XmppCallService>(*chat);
        calls->setRelayOnly(relayOnly);
        chat::CallAudio audio;
        if (!microphoneFile.empty())
            audio.microphone = [microphoneFile] {
                // A factory and not a shared input: each opening of the microphone gets its own
                // reader on the file.
                return std::make_unique<media::FileAudioInput>(microphoneFile);
            };
        audio.receiver = heard;
        calls->setAudio(audio);
        // Registered before the constructor returns, so a call placed by the test afterwards
        // cannot ring unnoticed.
        calls->addObserver(ringing);
    }
    // Takes things down in the reverse order: first the call service that refers to the chat, then
    // the login. An installation that never logged in skips the logoff.
    ~Installation() {
        calls.reset();
        if (chat->isLoggedIn()) chattest::logoffAndWait(*chat);
    }
    // Hands a screen the services of this installation. Several installations share the process,
    // so a screen must be told which pair it belongs to.
    CallSessionViewController::Services services() { return {calls.get(), chat.get()}; }
    // Gives the text of the newest message with the peer, or "" when there is no message or it has
    // no body. Tests use "" to mean that the record has not been written yet.
    std::string lastRecord(const std::string& peer) const {
        auto message = chat->latestMessage(peer);
        return message && message->firstBody() ? message->firstBody()->text : "";
    }
    // Waits for a call to ring here, then opens the screen for the latest one. Returns null if
    // nothing rings in time, so callers assert on the result before using it.
    std::shared_ptr<CallSessionViewController> screenForRinging() {
        if (!testsupport::waitUntil([&] { return !ringing->calls.empty(); }, kWaitMs)) return nullptr;
        auto screen = CallSessionViewController::initCallInWithSession(ringing->calls.back(), services());
        screen->view();
        return screen;
    }
};

class CallOverServerTest : public testing::Test {
  protected:
    // Runs once per suite, before its first test. CallPathTest inherits it, so its relay-only
    // variant finds the TURN server set up too.
    static void SetUpTestSuite() { PrivateProsody::withTurn(); }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests may take the
        // server and both sound files for granted.
        ASSERT_NE(PrivateProsody::shared(), nullptr);
        ASSERT_TRUE(dir.isValid());
        tone = dir.filePath("tone.wav").toStdString();
        ASSERT_TRUE(testmedia::writeTone(tone, 30));
        silence = dir.filePath("silence.wav").toStdString();
        // Written like the tone but with a last argument of 0, which gives a microphone file with
        // nothing to hear.
        ASSERT_TRUE(testmedia::writeTone(silence, 30, 22050, 0));
    }

    // Uses no more of the called side than its account, so that side may be offline or be one of
    // several devices. Returns null on failure, because a fatal assertion cannot be used in a
    // function that returns a value.
    std::shared_ptr<CallSessionViewController> callOut(Installation& from, const Installation& to) {
        chat::ChatError error;
        auto session = from.calls->makeVoiceCall(to.account, &error);
        EXPECT_TRUE(session) << error.description;
        if (!session) return nullptr;
        auto screen = CallSessionViewController::initCallOutWithSession(*session, from.services());
        screen->view();
        return screen;
    }

    // The session is tested before it is read, since the screen may hold none. Waiting for
    // Disconnected works because the screen still holds its session after the call has ended.
    static bool waitForStatus(const CallSessionViewController& screen, CallStatus status) {
        return testsupport::waitUntil(
            [&] { return screen.callSession() && screen.callSession()->status == status; }, kWaitMs);
    }

    // Outlives the installations, which are locals of the test bodies, so the microphone files
    // exist for as long as they are read.
    QTemporaryDir dir;
    std::string tone;
    std::string silence;
};

// Any candidate (on one machine the host ones win), and only relayed ones through the TURN
// server the chat server names, as behind a symmetric NAT.
class CallPathTest : public CallOverServerTest, public testing::WithParamInterface<bool> {};

TEST_P(CallPathTest, AnsweredCallCarriesTheVoiceEncryptedUntilMutedAndHangUpEndsBoth) {
    const bool relayOnly = GetParam();
    // Started before anyone logs in or dials, so that the DTLS handshake at the start of the call
    // is in the capture.
    testcalls::LoopbackCapture capture;
    std::string why;
    ASSERT_TRUE(capture.start(&why)) << why;
    Installation caller(PrivateProsody::freshAccount(), tone, true, relayOnly);
    // Answering takes a microphone: the callee's hears only silence.
    Installation callee(PrivateProsody::freshAccount(), silence, true, relayOnly);
    auto out = callOut(caller, callee);
    ASSERT_TRUE(out);
    auto in = callee.screenForRinging();
    ASSERT_TRUE(in);
    EXPECT_EQ(in->chatter(), caller.account);
    EXPECT_EQ(in->statusLabel().text(), CallSessionViewController::kWaiting);

    in->answerAction();
    ASSERT_TRUE(waitForStatus(*in, CallStatus::Connected));
    ASSERT_TRUE(waitForStatus(*out, CallStatus::Connected));
    EXPECT_EQ(out->statusLabel().text(), CallSessionViewController::kTalking);

    // The tone spoken into the caller's microphone comes out at the callee, decoded again.
    ASSERT_TRUE(testsupport::waitUntil([&] { return callee.heard->size() >= 2 * kSecond; }, kWaitMs));
    // The wait above leaves two seconds of sound, of which the first half second is measured.
    EXPECT_GT(callee.heard->level(0, kSecond / 2), 1000);
    EXPECT_LT(caller.heard->level(), 50);  // the callee's microphone hears silence

    // On the wire: a DTLS handshake, then RTP whose payload is no Opus of the tone.
    std::vector<int> ports = testcalls::ownUdpPorts();
    // Relayed packets travel through the server's TURN port, which would be missing from the
    // process's own ports. The ports are gathered while the call is still up.
    ports.push_back(PrivateProsody::shared()->turnPort());
    capture.stop();
    const auto traffic =
        testcalls::analyse(capture.packets(ports), media::SecureAudioSession::kOpusPayloadType);
    EXPECT_GT(traffic.dtlsHandshakes, 0);
    // Fatal, because the tone share below says little when computed over a handful of payloads.
    ASSERT_GT(traffic.rtpPayloads.size(), 50u);
    EXPECT_LT(testcalls::opusToneShare(traffic.rtpPayloads, 440), testcalls::kNoToneShare);
    // Checked just for the relay-only run: with any candidate allowed the direct path wins, and
    // nothing need pass through the relay.
    if (relayOnly) {
        EXPECT_GT(traffic.relayed, 50);
    }

    out->silenceAction();
    EXPECT_TRUE(out->silenceButton().isSelected());
    // What was on its way when the switch went is let through, as much as a loaded machine
    // had queued; then silence, which lasts.
    const std::size_t mark = callee.heard->size();
    std::size_t quiet = 0;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // Read once into a local, because sound keeps arriving and both conditions must speak
            // of the same moment.
            const std::size_t heard = callee.heard->size();
            // Waiting for half a second past the mark puts the whole measured window after the
            // mute. With the mark at 3.0 s, the first window that can pass is 3.0 to 3.5 s.
            if (heard < mark + kSecond / 2 || callee.heard->level(heard - kSecond / 2) >= 30) return false;
            quiet = heard;
            return true;
        },
        kWaitMs));
    ASSERT_TRUE(testsupport::waitUntil([&] { return callee.heard->size() >= quiet + 2 * kSecond; }, kWaitMs));
    // Measured from the point where quiet was first seen, over at least two more seconds, so a
    // voice that came back would raise the level.
    EXPECT_LT(callee.heard->level(quiet), 30);

    // A call that ends in its first second is recorded as cancelled or declined, so both sides
    // must have counted one before the hang-up.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return out->callLength() >= 1 && in->callLength() >= 1; }, kWaitMs));
    out->hangupAction();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !caller.lastRecord(callee.account).empty(); }, kWaitMs));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !callee.lastRecord(caller.account).empty(); }, kWaitMs));
    EXPECT_EQ(caller.lastRecord(callee.account), "语音通话结束");
    EXPECT_EQ(callee.lastRecord(caller.account), "语音通话结束");
    EXPECT_EQ(in->statusLabel().text(), CallSessionViewController::kHungUp);
    // The services have dropped the call, while the screens still hold their copy of the session
    // and can supply its id.
    EXPECT_FALSE(caller.calls->callSession(out->callSession()->sessionId));
    EXPECT_FALSE(callee.calls->callSession(in->callSession()->sessionId));
}

INSTANTIATE_TEST_SUITE_P(Paths, CallPathTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RelayOnly" : "AnyCandidate"; });

// The callee's account on two devices: both ring; one answers or declines, and the other stops
// ringing with a record that says so, free for the next call.
TEST_F(CallOverServerTest, AnswerOrRejectionOnTheCalleesOtherDeviceEndsThisDevicesRinging) {
    struct Case {
        const char* what;
        bool answers;
        const char* firstRecord;
        const char* callerRecord;
    };
    const Case cases[] = {
        {"answered", true, CallSessionViewController::kAnsweredElsewhere, "语音通话结束"},
        {"declined", false, CallSessionViewController::kDeclinedElsewhere, "对方拒接语音通话"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh accounts in each round keep the records of the first case from satisfying the
        // waits of the second. The caller needs no microphone file, since only its hearing is
        // checked.
        Installation caller(PrivateProsody::freshAccount(), "");
        const std::string calleeAccount = PrivateProsody::freshAccount();
        Installation first(calleeAccount, "");
        Installation second(calleeAccount, tone);
        // The call goes to the account, not to a device, so naming the first installation makes
        // the second ring as well.
        auto out = callOut(caller, first);
        ASSERT_TRUE(out);
        auto ringingHere = first.screenForRinging();
        auto ringingThere = second.screenForRinging();
        ASSERT_TRUE(ringingHere);
        ASSERT_TRUE(ringingThere);

        // Hanging up a call that still rings declines it.
        if (c.answers)
            ringingThere->answerAction();
        else
            ringingThere->hangupAction();
        ASSERT_TRUE(waitForStatus(*ringingHere, CallStatus::Disconnected));
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return !first.lastRecord(caller.account).empty(); }, kWaitMs));
        EXPECT_EQ(first.lastRecord(caller.account), c.firstRecord);
        EXPECT_FALSE(first.calls->callSession(ringingHere->callSession()->sessionId));
        if (c.answers) {
            // The caller talks with the device that answered.
            ASSERT_TRUE(waitForStatus(*out, CallStatus::Connected));
            ASSERT_TRUE(testsupport::waitUntil([&] { return caller.heard->size() >= kSecond; }, kWaitMs));
            EXPECT_GT(caller.heard->level(0, kSecond / 2), 1000);
            // A full second of talk is needed for the record of an ended call, which the first
            // case expects.
            ASSERT_TRUE(testsupport::waitUntil([&] { return out->callLength() >= 1; }, kWaitMs));
            out->hangupAction();
        }
        ASSERT_TRUE(waitForStatus(*out, CallStatus::Disconnected));
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return !caller.lastRecord(calleeAccount).empty(); }, kWaitMs));
        EXPECT_EQ(caller.lastRecord(calleeAccount), c.callerRecord);
        // Still one call: the device that lost the race did not ring a second time.
        EXPECT_TRUE(first.ringing->calls.size() == 1);
    }
}

// The sound system is opened when a call rings, not when the account logs in: the desktop's
// devices are looked for then.
TEST_F(CallOverServerTest, SoundDevicesAreLookedForWhenACallRingsNotBefore) {
    testcalls::SoundServerStandIn sound;
    ASSERT_TRUE(sound.listening());
    // Set before any sound is opened, since a PulseAudio client reads this variable when it
    // connects.
    qputenv("PULSE_SERVER", QByteArray::fromStdString(sound.address()));
    Installation caller(PrivateProsody::freshAccount(), tone);
    Installation callee(PrivateProsody::freshAccount(), "");
    // Replaces the fixed audio given in the constructor by a function, which can be called later,
    // when the devices are needed.
    callee.calls->setAudioSource(chat::CallAudio::desktop);
    EXPECT_EQ(sound.connections(), 0);

    auto out = callOut(caller, callee);
    ASSERT_TRUE(out);
    auto in = callee.screenForRinging();
    ASSERT_TRUE(in);
    EXPECT_TRUE(testsupport::waitUntil([&] { return sound.connections() > 0; }, kWaitMs));
    in->hangupAction();
    ASSERT_TRUE(waitForStatus(*out, CallStatus::Disconnected));
    qunsetenv("PULSE_SERVER");
}

TEST_F(CallOverServerTest, DeclinedCallEndsBothWithTheirRecords) {
    Installation caller(PrivateProsody::freshAccount(), tone);
    Installation callee(PrivateProsody::freshAccount(), tone);
    auto out = callOut(caller, callee);
    ASSERT_TRUE(out);
    auto in = callee.screenForRinging();
    ASSERT_TRUE(in);
    in->hangupAction();
    ASSERT_TRUE(waitForStatus(*out, CallStatus::Disconnected));
    // Read without a wait: the caller's record must be there by the time its screen shows
    // Disconnected. The callee's record gets a wait of its own.
    EXPECT_EQ(caller.lastRecord(callee.account), "对方拒接语音通话");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !callee.lastRecord(caller.account).empty(); }, kWaitMs));
    EXPECT_EQ(callee.lastRecord(caller.account), "拒接语音通话");
}

TEST_F(CallOverServerTest, CallNobodyAnswersEndsWhenTheRingingTimesOut) {
    Installation caller(PrivateProsody::freshAccount(), tone);
    Installation callee(PrivateProsody::freshAccount(), tone);
    // The caller's service is the one that limits the ringing. The callee sees the timeout as a
    // cancelled call, which is why the two records differ.
    caller.calls->setRingSeconds(2);
    auto out = callOut(caller, callee);
    ASSERT_TRUE(out);
    auto in = callee.screenForRinging();
    ASSERT_TRUE(in);
    ASSERT_TRUE(waitForStatus(*out, CallStatus::Disconnected));
    EXPECT_EQ(caller.lastRecord(callee.account), "对方拒接语音通话");
    ASSERT_TRUE(waitForStatus(*in, CallStatus::Disconnected));
    EXPECT_EQ(callee.lastRecord(caller.account), "对方取消语音通话");
}

TEST_F(CallOverServerTest, CallToAnAccountThatIsNotOnlineEndsUnanswered) {
    Installation caller(PrivateProsody::freshAccount(), tone);
    // Has an account but no login, so no device takes the call, and it ends by the caller's ring
    // limit of two seconds.
    Installation away(PrivateProsody::freshAccount(), tone, false);
    caller.calls->setRingSeconds(2);
    auto out = callOut(caller, away);
    ASSERT_TRUE(out);
    ASSERT_TRUE(waitForStatus(*out, CallStatus::Disconnected));
    EXPECT_EQ(caller.lastRecord(away.account), "对方拒接语音通话");
    // Over the server an absent callee looks like one who does not answer, so the screen says hung
    // up and not failed.
    EXPECT_EQ(out->statusLabel().text(), CallSessionViewController::kHungUp);
}

}  // namespace
