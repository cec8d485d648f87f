#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/AudioInput.h"
#include "platform/media/VoiceFileWriter.h"

namespace media {

// Records a voice message from the default microphone into an AAC .m4a file (mono, 16 kHz,
// 32 kbit/s), with the current input level for a meter. A recording shorter than the minimum
// length is refused (its file removed) with Error::TooShort; the chat reports that as its own
// "too short" code. Tests and machines without a microphone feed it from a file instead
// (useInputFile). Main thread only.
//
//   recorder.start(path);                 // Error::None, or why not
//   ... recorder.peakLevel() for the meter, recorder.currentTime() ...
//   recorder.stop([](const VoiceRecorder::Result& r) { if (!r.error) send(r.path, r.duration); });
class VoiceRecorder {
  public:
    enum class Error { None, NoInput, AlreadyRecording, NotRecording, InputFailed, WriteFailed, TooShort };
    struct Result {
        Error error = Error::None;
        std::string path;     // the file, when there is one
        double duration = 0;  // seconds recorded
        std::string message;  // why it failed, for the log
        explicit operator bool() const { return error != Error::None; }
    };
    using Completion = std::function<void(const Result&)>;
    using InputFactory = std::function<std::unique_ptr<AudioInput>()>;

    static constexpr int kSampleRate = 16000;
    static constexpr int kBitRate = 32000;
    static constexpr double kDefaultMinimumSeconds = 1.0;

    static VoiceRecorder& shared();
    VoiceRecorder();
    ~VoiceRecorder();

    // Where sound comes from: the microphone unless a factory is set (an empty one restores it).
    void setInputFactory(InputFactory factory) { inputFactory_ = std::move(factory); }
    // The factory set, or an empty one (the microphone).
    const InputFactory& inputFactory() const { return inputFactory_; }
    // Every recording reads this sound file as if spoken (tests, machines without a microphone).
    void useInputFile(const std::string& path);
    // Something to record from: a microphone, or an input set here.
    bool canRecord() const;

    double minimumDuration() const { return minimum_; }
    void setMinimumDuration(double seconds) { minimum_ = seconds; }

    // Starts a recording into the file at path (made anew).
    Error start(const std::string& path, std::string* message = nullptr);
    bool isRecording() const { return static_cast<bool>(input_); }
    // Seconds recorded so far.
    double currentTime() const;
    // The loudest sample of the last piece of sound, 0 (silence) to 1 (full scale).
    double peakLevel() const { return level_; }
    // Ends the recording; the completion runs afterwards on the main thread with the file and
    // its length, or the error (TooShort below the minimum; NotRecording when none runs).
    void stop(Completion completion);
    // Ends the recording and removes its file; nothing is reported.
    void cancel();

  private:
    void take(const int16_t* samples, std::size_t count);
    void end();

    InputFactory inputFactory_;
    std::unique_ptr<AudioInput> input_;
    VoiceFileWriter writer_;
    std::string path_;
    double minimum_ = kDefaultMinimumSeconds;
    double level_ = 0;
};

// Errors by name, for log lines.
const char* toString(VoiceRecorder::Error error);

}  // namespace media
