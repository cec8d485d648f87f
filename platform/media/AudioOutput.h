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

// Where played sound goes: 16-bit mono samples, `finished` called once on the main thread
// when all of them have been heard.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // The sample rate it will play, given the one the sound has.
    virtual int sampleRateFor(int wanted) const { return wanted; }
    // False (and why) when it cannot play.
    virtual bool start(std::vector<int16_t> samples, int sampleRate, std::function<void()> finished,
                       std::string* error) = 0;
    virtual void stop() = 0;
};

// The desktop's default sound output, through Qt Multimedia (in the media module).
class SpeakerOutput : public AudioOutput {
  public:
    SpeakerOutput();
    ~SpeakerOutput() override;
    static bool available();
    int sampleRateFor(int wanted) const override;
    bool start(std::vector<int16_t> samples, int sampleRate, std::function<void()> finished,
               std::string* error) override;
    void stop() override;

  private:
    std::unique_ptr<AudioOutput> device_;
};

// Plays nothing aloud but takes as long as the sound lasts on the scheduler's clock: for
// machines without a sound output, and for tests on the manual clock.
class SilentOutput : public AudioOutput {
  public:
    ~SilentOutput() override;
    bool start(std::vector<int16_t> samples, int sampleRate, std::function<void()> finished,
               std::string* error) override;
    void stop() override;

  private:
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace media
