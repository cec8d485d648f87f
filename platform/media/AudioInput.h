#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core {
class Timer;
}

namespace media {

// Where a recording's sound comes from: 16-bit mono samples at the rate asked for, handed over
// on the main thread in small pieces as they arrive.
class AudioInput {
  public:
    using Samples = std::function<void(const int16_t* samples, std::size_t count)>;
    virtual ~AudioInput() = default;
    // False (and why) when it cannot start.
    virtual bool start(int sampleRate, Samples onSamples, std::string* error) = 0;
    virtual void stop() = 0;
};

// The default microphone of the desktop, through Qt Multimedia (in the media module).
class MicrophoneInput : public AudioInput {
  public:
    MicrophoneInput();
    ~MicrophoneInput() override;
    // The machine has a microphone to record from.
    static bool available();
    bool start(int sampleRate, Samples onSamples, std::string* error) override;
    void stop() override;

  private:
    std::unique_ptr<AudioInput> device_;
};

// A sound file played into the recording as if spoken, in real time on the scheduler's clock
// (so a test on the manual clock records three seconds by advancing it three seconds). When
// the file is used up nothing more arrives. For tests and machines without a microphone.
class FileAudioInput : public AudioInput {
  public:
    explicit FileAudioInput(std::string path);
    ~FileAudioInput() override;
    bool start(int sampleRate, Samples onSamples, std::string* error) override;
    void stop() override;

    // The piece handed over at each tick.
    static constexpr int kTickMillis = 50;

  private:
    void tick();

    std::string path_;
    std::vector<int16_t> samples_;
    std::size_t next_ = 0;
    std::size_t perTick_ = 0;
    Samples onSamples_;
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace media
