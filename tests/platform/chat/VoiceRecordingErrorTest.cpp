/*
 * Checks how the outcome of a voice recording becomes a chat error code. One test drives a real
 * recorder from a tone file under a manual clock; the other passes hand-made results straight to
 * the conversion.
 */
#include "platform/chat/VoiceRecordingError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/core/Scheduler.h"
#include "tests/support/EventLoop.h"
#include "tests/support/media/TestMedia.h"

namespace {

// A voice held for less than the minimum reaches the chat as its "too short" code.
TEST(VoiceRecordingErrorTest, ShortRecordingIsChatError1030) {
    QTemporaryDir dir;
    const std::string tone = dir.filePath("tone.wav").toStdString();
    ASSERT_TRUE(testmedia::writeTone(tone, 3));
    media::VoiceRecorder recorder;
    recorder.useInputFile(tone);
    core::Scheduler::useManualClock();
    ASSERT_EQ(recorder.start(dir.filePath("v.m4a").toStdString()), media::VoiceRecorder::Error::None);
    // Time is moved by hand, so the voice is held for 400 ms however fast the machine runs.
    core::Scheduler::advance(core::Scheduler::Millis(400));
    std::optional<chat::ChatError> error;
    recorder.stop([&](const media::VoiceRecorder::Result& r) { error = chat::voiceRecordingError(r); });
    core::Scheduler::useRealClock();
    // The result comes through a callback that writes to a local variable, so the test has to wait
    // for it before reading the code.
    ASSERT_TRUE(testsupport::waitUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->code, 1030);
    EXPECT_EQ(error->code, chat::ChatError::RecordTooShort);
    EXPECT_FALSE(error->description.empty());
}

TEST(VoiceRecordingErrorTest, OtherOutcomes) {
    using media::VoiceRecorder;
    auto code = [](VoiceRecorder::Error e) {
        VoiceRecorder::Result r;
        r.error = e;
        return chat::voiceRecordingError(r).code;
    };
    // A recording that went well also passes through the conversion, and gives code 0.
    EXPECT_EQ(code(VoiceRecorder::Error::None), 0);
    EXPECT_EQ(code(VoiceRecorder::Error::NoInput), chat::ChatError::RecordFailed);
    EXPECT_EQ(code(VoiceRecorder::Error::WriteFailed), chat::ChatError::RecordFailed);
}

}  // namespace
