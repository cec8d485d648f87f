/*
 * Voice messages are recorded from a generated tone file and played back on a manual clock, so
 * seconds of sound take no real waiting. Advancing the scheduler moves both recording and
 * playback, while results that arrive by callback are awaited on the event loop. The playback
 * fixture builds on the recording one and first records the two-second voice that its tests play.
 * The clock is shared by the whole process, so it is switched in SetUp and put back in TearDown.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/core/Scheduler.h"
#include "platform/media/VoicePlayer.h"
#include "platform/media/VoiceRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/media/TestMedia.h"

namespace {

using media::VoicePlayer;
using media::VoiceRecorder;
using Millis = core::Scheduler::Millis;

// A recorder fed from a tone file on the manual clock: advancing the clock is speaking.
class VoiceTest : public ::testing::Test {
  protected:
    // The tone lasts five seconds, longer than any recording made here, and must be the recorder's
    // input before the first start.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        tone = path("tone.wav");
        ASSERT_TRUE(testmedia::writeTone(tone, 5));
        recorder.useInputFile(tone);
        core::Scheduler::useManualClock();
    }
    void TearDown() override { core::Scheduler::useRealClock(); }
    std::string path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // Records for that long and answers the result.
    VoiceRecorder::Result record(const std::string& file, Millis length) {
        // Advancing by length supplies that much of the tone. stop answers through a callback, so
        // the event loop runs until the result is there; if none comes, the test is marked failed
        // and an empty Result is returned.
        EXPECT_EQ(recorder.start(file), VoiceRecorder::Error::None);
        core::Scheduler::advance(length);
        std::optional<VoiceRecorder::Result> result;
        recorder.stop([&](const VoiceRecorder::Result& r) { result = r; });
        EXPECT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
        return result.value_or(VoiceRecorder::Result{});
    }

    // Declared before the recorder and so destroyed after it: the folder is removed only when the
    // recorder is gone.
    QTemporaryDir dir;
    std::string tone;
    VoiceRecorder recorder;
};

TEST_F(VoiceTest, ThreeSecondsBecomeAMonoAacM4aOfThreeSeconds) {
    const auto result = record(path("voice.m4a"), Millis(3000));
    ASSERT_EQ(result.error, VoiceRecorder::Error::None) << result.message;
    EXPECT_EQ(result.path, path("voice.m4a"));
    EXPECT_NEAR(result.duration, 3.0, 0.06);
    const auto facts = testmedia::inspect(result.path);
    ASSERT_TRUE(facts.readable);
    EXPECT_NE(facts.container.find("m4a"), std::string::npos);
    EXPECT_EQ(facts.audioCodec, "aac");
    EXPECT_EQ(facts.audioChannels, 1);
    EXPECT_TRUE(facts.videoCodec.empty());
    // The file gets more slack than the recorder's own count, since AAC is stored in whole frames
    // and the length need not be exactly 3 seconds.
    EXPECT_NEAR(facts.duration, 3.0, 0.15);
    EXPECT_NEAR(VoicePlayer::fileDuration(result.path), 3.0, 0.15);
}

TEST_F(VoiceTest, TooShortIsRefusedAndLeavesNoFile) {
    const auto result = record(path("short.m4a"), Millis(500));
    EXPECT_EQ(result.error, VoiceRecorder::Error::TooShort);
    EXPECT_TRUE(result.path.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("short.m4a"))));
    // The minimum is the recorder's to set.
    recorder.setMinimumDuration(0.25);
    // The same half second to the same path now passes, because 0.5 is above the new minimum of
    // 0.25.
    EXPECT_EQ(record(path("short.m4a"), Millis(500)).error, VoiceRecorder::Error::None);
}

TEST_F(VoiceTest, LevelFollowsTheSoundWhileRecording) {
    EXPECT_DOUBLE_EQ(recorder.peakLevel(), 0);
    ASSERT_EQ(recorder.start(path("level.m4a")), VoiceRecorder::Error::None);
    EXPECT_TRUE(recorder.isRecording());
    std::vector<double> levels;
    // Twenty steps of 50 ms make the one second that currentTime is checked against.
    for (int i = 0; i < 20; ++i) {
        core::Scheduler::advance(Millis(50));
        levels.push_back(recorder.peakLevel());
    }
    EXPECT_NEAR(recorder.currentTime(), 1.0, 0.06);
    // The tone swells and fades: the meter moves, within 0..1.
    const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_GT(*low, 0.0);
    EXPECT_LE(*high, 1.0);
    EXPECT_GT(*high - *low, 0.3);
    // cancel takes effect at once: with no further waiting the meter is back at 0 and the
    // unfinished file is gone.
    recorder.cancel();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_DOUBLE_EQ(recorder.peakLevel(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("level.m4a"))));
}

TEST_F(VoiceTest, StartAndStopOutOfTurn) {
    ASSERT_EQ(recorder.start(path("a.m4a")), VoiceRecorder::Error::None);
    // The refused start must leave the first recording running, and cancel then ends that one.
    EXPECT_EQ(recorder.start(path("b.m4a")), VoiceRecorder::Error::AlreadyRecording);
    recorder.cancel();
    std::optional<VoiceRecorder::Result> result;
    // With nothing being recorded, stop still answers through its callback, with NotRecording, so
    // a waiting caller is not left hanging.
    recorder.stop([&](const VoiceRecorder::Result& r) { result = r; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, VoiceRecorder::Error::NotRecording);

    recorder.useInputFile(path("missing.wav"));
    // A missing input is reported by start itself, and no output file may be left behind.
    EXPECT_EQ(recorder.start(path("c.m4a")), VoiceRecorder::Error::InputFailed);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("c.m4a"))));
}

class VoicePlaybackTest : public VoiceTest {
  protected:
    void SetUp() override {
        VoiceTest::SetUp();
        // Playback goes to a SilentOutput, which has to be in place before the first play.
        player.setOutputFactory([] { return std::make_unique<media::SilentOutput>(); });
        const auto result = record(path("voice.m4a"), Millis(2000));
        // A Result converts to true when it holds an error, so false means the recording
        // succeeded.
        ASSERT_FALSE(result) << result.message;
        voice = result.path;
    }
    VoicePlayer player;
    std::string voice;
};

TEST_F(VoicePlaybackTest, CompletionComesWhenTheVoiceHasPlayed) {
    int completions = 0;
    // A starting value that is not empty shows that the callback really delivered the empty
    // string, which stands for success.
    std::string error = "none yet";
    ASSERT_TRUE(player.play(voice, [&](const std::string& e) {
        ++completions;
        error = e;
    }));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.currentPath(), voice);
    EXPECT_NEAR(player.duration(), 2.0, 0.1);
    // The voice lasts 2.0 s give or take 0.1. At 1.9 s it must still be playing, and at 1.9 + 0.2
    // = 2.1 s it must have ended.
    core::Scheduler::advance(Millis(1900));
    EXPECT_EQ(completions, 0);
    core::Scheduler::advance(Millis(200));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.currentPath().empty());
}

TEST_F(VoicePlaybackTest, StoppedOrReplacedVoiceReportsNothing) {
    int first = 0, second = 0;
    ASSERT_TRUE(player.play(voice, [&](const std::string&) { ++first; }));
    core::Scheduler::advance(Millis(500));
    // Playing again while the first voice runs replaces it, and the first completion is dropped,
    // not called early.
    ASSERT_TRUE(player.play(voice, [&](const std::string&) { ++second; }));
    core::Scheduler::advance(Millis(1000));
    player.stop();
    // Far beyond the two-second voice, so a completion left over from either play would have come
    // by now.
    core::Scheduler::advance(Millis(5000));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST_F(VoicePlaybackTest, UnreadableFileIsRefusedAtOnce) {
    std::string why;
    int completions = 0;
    // The refusal comes as the return value and the text in why. The completion is not called as
    // well, so a caller does not hear of the same failure twice.
    EXPECT_FALSE(player.play(
        path("missing.m4a"), [&](const std::string&) { ++completions; }, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(player.isPlaying());
    core::Scheduler::advance(Millis(5000));
    EXPECT_EQ(completions, 0);
}

TEST(ProximitySensorTest, DesktopIsAlwaysFar) {
    auto& sensor = media::ProximitySensor::shared();
    EXPECT_FALSE(media::ProximitySensor::isAvailable());
    sensor.setMonitoringEnabled(true);
    EXPECT_TRUE(sensor.isMonitoringEnabled());
    EXPECT_FALSE(sensor.isNear());
    // The sensor object is shared, so monitoring is switched off again for whatever uses it next.
    sensor.setMonitoringEnabled(false);
}

}  // namespace
