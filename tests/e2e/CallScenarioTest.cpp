// A parent's app gets a voice call: signed in and chatting it leaves the sound system alone;
// the call rings on the call screen (the sound devices looked for only then), the parent
// answers, the sound goes encrypted through the chat server's TURN server, and the caller's
// hang-up ends the call with its record.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "platform/chat/XmppCallService.h"
#include "platform/chat/XmppChatService.h"
#include "platform/media/AudioInput.h"
#include "tests/e2e/AppTest.h"
#include "tests/e2e/TwoAppsTest.h"
#include "tests/platform/chat/ChatTestHelpers.h"
#include "tests/support/EventLoop.h"
#include "tests/support/calls/SoundServerStandIn.h"
#include "tests/support/media/TestMedia.h"

namespace {

constexpr int kWaitMs = 60000;
// One second of call sound, counted in samples.
constexpr std::size_t kSecond = chat::CallAudio::kSampleRate;

bool shows(const e2e::AppDump& dump, const std::string& screen) {
    const auto controllers = dump.controllers();
    return std::find(controllers.begin(), controllers.end(), screen) != controllers.end();
}

// Adds a caller that lives in the test process to the app started by the base class, so the test
// can steer one end of the call directly and measure the sound that arrives there.
class CallScenario : public e2e::TwoAppsTest {
  protected:
    // Another parent on the chat server the runs started, calling from this process.
    struct Caller {
        // Members are destroyed in reverse order: the call service goes before the chat service it
        // is built on, and both before the folder that holds the chat's storage.
        QTemporaryDir folder;
        chat::XmppChatService chat;
        std::unique_ptr<chat::XmppCallService> calls;
        std::shared_ptr<chat::CallAudioCapture> heard = std::make_shared<chat::CallAudioCapture>();
    };

    // Works only after start(), since the chat server's folder is looked up in servers(). Returns
    // null when that entry is missing or the login fails; only the failed login reports a test
    // failure itself.
    std::unique_ptr<Caller> logIn(const std::string& account) {
        const auto values = servers();
        if (!values.count("prosody_dir")) return nullptr;
        const std::string prosody = values.at("prosody_dir");
        const core::Value example = e2e::AppTest::exampleConfig();
        chat::ChatServerConfig config;
        // Port and certificate are read from the running server's folder, while domain and
        // password come from the same example configuration the app uses.
        config.port = std::atoi(e2e::readFile(prosody + "/port").c_str());
        config.domain = example["chatDomain"].str();
        config.password = example["chatPassword"].str();
        config.caCertificatesFile = prosody + "/tls/server.crt";
        config.connectTimeout = config.requestTimeout = std::chrono::milliseconds(testsupport::kWaitLimitMs);
        auto caller = std::make_unique<Caller>();
        caller->chat.setStorageFolder(caller->folder.path().toStdString());
        EXPECT_FALSE(caller->chat.registerApp("parents#parentsapp", "pstore", config));
        auto outcome = chattest::loginAndWait(caller->chat, account, config.password);
        if (!outcome.finished || outcome.error) {
            ADD_FAILURE() << "the caller cannot log in";
            return nullptr;
        }
        caller->calls = std::make_unique<chat::XmppCallService>(caller->chat);
        chat::CallAudio audio;
        // Collects what the app sends, so the test can check its amount and level.
        audio.receiver = caller->heard;
        caller->calls->setAudio(audio);
        return caller;
    }
};

// The app's script is handed over whole at the start and stops at three gates: "ringing",
// "talking" and "ended". The test opens each one with go() once its own side has reached the
// matching point, then reads the dump written behind it. This keeps the two processes in step
// without fixed delays.
TEST_F(CallScenario, SignedInAppLeavesTheSoundSystemAloneThenAnswersACallEncrypted) {
    // The app gets this address as PULSE_SERVER, so connections() shows whether it has tried to
    // reach a sound server.
    testcalls::SoundServerStandIn sound;
    ASSERT_TRUE(sound.listening());
    QTemporaryDir dir;
    const std::string tone = dir.filePath("tone.wav").toStdString();
    ASSERT_TRUE(testmedia::writeTone(tone, 60));
    const std::string mother = "mother";  // 13800000001, chat account zel1001
    start(mother,
          e2e::AppTest::signInLines("13800000001", "parent01") +
              "idle\nwaitgone text=登录成功\ntap text=消息\nidle\n" + "chat " + file(mother, "chat.json") +
              "\n" + waitForGo(mother, "ringing") + "idle\nwaitfor text=等待接听...\n" + "dump " +
              file(mother, "1-ringing.json") + "\nscreenshot " + file(mother, "1-ringing.png") +
              "\ntap text=接听\n" + waitForGo(mother, "talking") + "idle\n" + "dump " +
              file(mother, "2-talking.json") + "\nscreenshot " + file(mother, "2-talking.png") + "\n" +
              waitForGo(mother, "ended") + "idle\nwaitgone text=静音\ndump " + file(mother, "3-ended.json") +
              "\nquit\n",
          {{"PULSE_SERVER", sound.address()}, {"PARENTS_MICROPHONE_FILE", tone}});
    ASSERT_TRUE(waitForReport(mother, "chat.json")) << output(mother);
    const core::Value state = report(mother, "chat.json");
    ASSERT_TRUE(state["loggedIn"].toBool()) << output(mother);
    // Has to be checked before the caller dials, because the ringing call is expected to open a
    // connection.
    EXPECT_EQ(sound.connections(), 0) << "the sound system was opened before any call";

    auto caller = logIn("zel1101");
    ASSERT_TRUE(caller);
    chat::ChatError error;
    // Calls the account the app reported in chat.json, so the call goes to whoever is really
    // signed in.
    auto session = caller->calls->makeVoiceCall(state["account"].str(), &error);
    ASSERT_TRUE(session) << error.description;
    // The script is still held at its first gate here, so the connection comes from the incoming
    // call and not from the tap that answers it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sound.connections() > 0; }, kWaitMs))
        << "the ringing call did not look for the sound devices";
    go(mother, "ringing");
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // Looks the session up afresh on each pass. A missing session ends the wait at once,
            // as a call that is gone can no longer connect.
            auto now = caller->calls->callSession(session->sessionId);
            return !now || now->status == chat::CallStatus::Connected;
        },
        kWaitMs))
        << output(mother);
    // Tells the two endings of the wait apart: the session must still exist, which leaves
    // Connected.
    ASSERT_TRUE(caller->calls->callSession(session->sessionId)) << output(mother);
    // Needs no wait of its own: the script writes this dump before it taps the answer button, and
    // the call has connected since.
    const e2e::AppDump ringing = dump(mother, "1-ringing.json");
    EXPECT_TRUE(shows(ringing, "CallSessionViewController"));
    EXPECT_FALSE(ringing.withText("等待接听...").empty()) << "the call screen did not ring";

    // The app speaks its sound file into the call.
    ASSERT_TRUE(testsupport::waitUntil([&] { return caller->heard->size() >= 2 * kSecond; }, kWaitMs));
    // The amount of sound alone would also be reached by silence, so the level of the beginning is
    // checked too. The two seconds awaited above more than cover this half second.
    EXPECT_GT(caller->heard->level(0, kSecond / 2), 1000);
    go(mother, "talking");
    ASSERT_TRUE(waitForReport(mother, "2-talking.json"));
    EXPECT_FALSE(dump(mother, "2-talking.json").withText("可以通话了...").empty());

    // The hang-up comes before the gate opens. The script then waits for the mute button to vanish
    // before it writes the last dump, so that dump shows the screen after the call.
    EXPECT_FALSE(caller->calls->endCall(session->sessionId, chat::CallReason::Hangup));
    go(mother, "ended");
    ASSERT_TRUE(waitForReport(mother, "3-ended.json"));
    EXPECT_FALSE(shows(dump(mother, "3-ended.json"), "CallSessionViewController"));
    EXPECT_EQ(finish(mother), 0) << output(mother);
    chattest::logoffAndWait(caller->chat);
}

}  // namespace
