#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/media/AudioInput.h"

namespace chat {

// Where the other side's voice goes during a call: 16-bit mono samples at
// CallAudio::kSampleRate, handed over on the main thread as they arrive.
class CallAudioSink {
  public:
    virtual ~CallAudioSink() = default;
    virtual void play(const int16_t* samples, std::size_t count) = 0;
    // The call no longer sends here (ended, or the sound went to the other output).
    virtual void stop() {}
};

// The sound devices of calls: the microphone, and the two outputs a phone has. Without a
// loudspeaker there is nothing to switch to and the screen shows no switch.
struct CallAudio {
    static constexpr int kSampleRate = 48000;

    // Makes the microphone for a call; empty: the call sends silence.
    std::function<std::unique_ptr<media::AudioInput>()> microphone;
    // The ordinary output (the earpiece of a phone) and the loudspeaker.
    std::shared_ptr<CallAudioSink> receiver;
    std::shared_ptr<CallAudioSink> speaker;

    // The desktop's microphone and outputs: the default output, and a second one (when the
    // machine has one) as the loudspeaker.
    static CallAudio desktop();
};

// Keeps what it is given: for tests, which measure what a call's other side heard.
class CallAudioCapture : public CallAudioSink {
  public:
    void play(const int16_t* samples, std::size_t count) override {
        samples_.insert(samples_.end(), samples, samples + count);
    }
    const std::vector<int16_t>& samples() const { return samples_; }
    std::size_t size() const { return samples_.size(); }
    // Root mean square of the samples from `from` on (a mark taken with size()), skipping
    // `skip` of them; 0 when there are none.
    double level(std::size_t from = 0, std::size_t skip = 0) const;

  private:
    std::vector<int16_t> samples_;
};

}  // namespace chat
