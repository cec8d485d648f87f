/*
 * Plays samples through the media engine's sound device, or only waits for as long as they would
 * last. SpeakerOutput passes each call on to a device it obtains once, when constructed; without
 * one, start fails and stop does nothing. SilentOutput needs no device and runs on a single timer.
 */
#include "platform/media/AudioOutput.h"

#include "platform/core/Scheduler.h"
#include "platform/media/MediaEngine.h"

namespace media {

SpeakerOutput::SpeakerOutput() {
    if (MediaEngine* engine = mediaEngine()) device_ = engine->soundOutput();
}

SpeakerOutput::~SpeakerOutput() = default;

bool SpeakerOutput::available() {
    MediaEngine* engine = mediaEngine();
    return engine && engine->hasSoundOutput();
}

int SpeakerOutput::sampleRateFor(int wanted) const {
    return device_ ? device_->sampleRateFor(wanted) : wanted;
}

bool SpeakerOutput::start(std::vector<int16_t> samples, int sampleRate, std::function<void()> finished,
                          std::string* error) {
    if (!device_) {
        if (error) *error = mediaEngineError();
        return false;
    }
    return device_->start(std::move(samples), sampleRate, std::move(finished), error);
}

void SpeakerOutput::stop() {
    if (device_) device_->stop();
}

SilentOutput::~SilentOutput() {
    stop();
}

bool SilentOutput::start(std::vector<int16_t> samples, int sampleRate, std::function<void()> finished,
                         std::string*) {
    // Ends the timer of an earlier sound before a new one replaces it.
    stop();
    // 8000 samples at 16000 a second give 500 ms. A rate of zero gives 0 ms, so the division is
    // never by zero.
    const auto ms = sampleRate > 0 ? (long long)(samples.size()) * 1000 / sampleRate : 0;
    timer_ = core::Timer::scheduled(core::Scheduler::Millis(ms), false, std::move(finished));
    return true;
}

void SilentOutput::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

}  // namespace media
