/*
 * Forwards microphone capture to a device that the media module makes on the first start and that
 * later starts reuse; without the module, available answers false and start fails with the
 * module's error text.
 */
#include "platform/media/AudioInput.h"
#include "platform/media/MediaEngine.h"

namespace media {

MicrophoneInput::MicrophoneInput() = default;

MicrophoneInput::~MicrophoneInput() = default;

bool MicrophoneInput::available() {
    MediaEngine* engine = mediaEngine();
    return engine && engine->hasMicrophone();
}

bool MicrophoneInput::start(int sampleRate, Samples onSamples, std::string* error) {
    if (!device_) {
        MediaEngine* engine = mediaEngine();
        if (!engine) {
            if (error) *error = mediaEngineError();
            return false;
        }
        device_ = engine->microphone();
    }
    return device_->start(sampleRate, std::move(onSamples), error);
}

void MicrophoneInput::stop() {
    // Before any start there is no device, so stopping does nothing.
    if (device_) device_->stop();
}

}  // namespace media
