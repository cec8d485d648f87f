#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

class SoundSink;

// A sound output that plays samples as they come (16-bit mono), for live sound such as a call.
// The output (and the media module behind it) is opened by the first sound.
class SoundStream {
  public:
    // The desktop's outputs by id: the default one first.
    static std::vector<std::string> outputs();
    // An output by id ("" the default one) at that sample rate.
    SoundStream(std::string device, int sampleRate);
    ~SoundStream();
    // Plays the samples after those given before; starts the output on first use.
    void play(const int16_t* samples, std::size_t count);
    void stop();

  private:
    std::string device_;
    int sampleRate_;
    std::unique_ptr<SoundSink> sink_;
};

}  // namespace media
