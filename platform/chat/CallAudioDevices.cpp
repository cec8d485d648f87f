/*
 * Finds the desktop's sound devices for calls and wraps an output in a sink that passes samples to
 * its own SoundStream. A device that is missing is left empty, and the call service checks for
 * that before using it.
 */
#include "platform/chat/CallAudio.h"
#include "platform/media/SoundStream.h"

namespace chat {

namespace {

class DeviceSink : public CallAudioSink {
  public:
    explicit DeviceSink(std::string device) : stream_(std::move(device), CallAudio::kSampleRate) {}
    void play(const int16_t* samples, std::size_t count) override { stream_.play(samples, count); }
    void stop() override { stream_.stop(); }

  private:
    media::SoundStream stream_;
};

}  // namespace

CallAudio CallAudio::desktop() {
    CallAudio audio;
    // Availability is tested now, but the microphone is made later, when a call connects.
    if (media::MicrophoneInput::available())
        audio.microphone = [] { return std::make_unique<media::MicrophoneInput>(); };
    const auto outputs = media::SoundStream::outputs();
    if (!outputs.empty()) audio.receiver = std::make_shared<DeviceSink>(outputs[0]);
    // A second output (speakers beside a headset) plays the part of the loudspeaker.
    if (outputs.size() > 1) audio.speaker = std::make_shared<DeviceSink>(outputs[1]);
    return audio;
}

}  // namespace chat
