/*
 * Records 16-bit samples into a voice file and settles whether that file is kept. start() opens
 * the writer and then the input, whose callback feeds take(); stop() and cancel() both go through
 * end(), which halts the input before the writer is finished or abandoned. A held input_ is what
 * "recording" means, so start() sets it last, once nothing can fail any more.
 */
#include "platform/media/VoiceRecorder.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/media/AudioDecoding.h"

namespace media {

const char* toString(VoiceRecorder::Error error) {
    switch (error) {
        case VoiceRecorder::Error::None:
            return "none";
        case VoiceRecorder::Error::NoInput:
            return "no microphone";
        case VoiceRecorder::Error::AlreadyRecording:
            return "already recording";
        case VoiceRecorder::Error::NotRecording:
            return "not recording";
        case VoiceRecorder::Error::InputFailed:
            return "the microphone failed";
        case VoiceRecorder::Error::WriteFailed:
            return "the voice file cannot be written";
        case VoiceRecorder::Error::TooShort:
            return "too short";
    }
    return "?";
}

VoiceRecorder& VoiceRecorder::shared() {
    static VoiceRecorder recorder;
    return recorder;
}

VoiceRecorder::VoiceRecorder() = default;

VoiceRecorder::~VoiceRecorder() {
    cancel();
}

void VoiceRecorder::useInputFile(const std::string& path) {
    if (path.empty()) {
        inputFactory_ = {};
        return;
    }
    // The path is captured by value, so the factory outlives the caller's string, and each start()
    // gets an input of its own.
    inputFactory_ = [path] { return std::make_unique<FileAudioInput>(path); };
}

bool VoiceRecorder::canRecord() const {
    return inputFactory_ || MicrophoneInput::available();
}

VoiceRecorder::Error VoiceRecorder::start(const std::string& path, std::string* message) {
    auto failed = [&](Error e, const std::string& why) {
        if (message) *message = why;
        core::debugLog("voice recording not started: " + why);
        return e;
    };
    if (isRecording()) return failed(Error::AlreadyRecording, toString(Error::AlreadyRecording));
    std::unique_ptr<AudioInput> input =
        inputFactory_ ? inputFactory_()
                      : (MicrophoneInput::available() ? std::make_unique<MicrophoneInput>() : nullptr);
    if (!input) return failed(Error::NoInput, toString(Error::NoInput));
    std::string why;
    // The writer opens before the input starts, because the callback given to the input writes
    // into it.
    if (!writer_.open(path, kSampleRate, kBitRate, &why)) return failed(Error::WriteFailed, why);
    level_ = 0;
    path_ = path;
    if (!input->start(
            kSampleRate, [this](const int16_t* s, std::size_t n) { take(s, n); }, &why)) {
        // The file is already open here, so it is given up. input_ is still empty, which leaves
        // the recorder idle and ready for another start().
        writer_.abandon();
        return failed(Error::InputFailed, why);
    }
    input_ = std::move(input);
    return Error::None;
}

void VoiceRecorder::take(const int16_t* samples, std::size_t count) {
    level_ = media::peakLevel(samples, count);
    writer_.write(samples, count);
}

double VoiceRecorder::currentTime() const {
    return isRecording() ? writer_.seconds() : 0;
}

// Needs a running input: both callers check isRecording() first. The writer is left open for the
// caller to finish or abandon.
void VoiceRecorder::end() {
    input_->stop();
    input_.reset();
    level_ = 0;
}

void VoiceRecorder::stop(Completion completion) {
    Result result;
    if (!isRecording()) {
        result.error = Error::NotRecording;
    } else {
        end();
        result.duration = writer_.seconds();
        // With the default minimum of 1.0, a voice of 0.9 seconds is dropped and one of exactly
        // 1.0 is kept.
        if (result.duration < minimum_) {
            writer_.abandon();
            result.error = Error::TooShort;
        } else if (!writer_.finish()) {
            result.error = Error::WriteFailed;
            result.message = writer_.error();
        } else {
            result.path = path_;
        }
    }
    if (result.message.empty() && result.error != Error::None) result.message = toString(result.error);
    if (!completion) return;
    // Posted with its own copy of the result, so the completion runs after stop() has let go of
    // the input and may start a new recording.
    core::Scheduler::post([completion = std::move(completion), result] { completion(result); });
}

void VoiceRecorder::cancel() {
    if (!isRecording()) return;
    end();
    writer_.abandon();
}

}  // namespace media
