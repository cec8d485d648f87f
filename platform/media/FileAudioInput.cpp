/*
 * Decodes the whole file when started, then hands it over in slices from a repeating timer until
 * it is used up or stopped.
 */
#include <algorithm>

#include "platform/core/Scheduler.h"
#include "platform/media/AudioDecoding.h"
#include "platform/media/AudioInput.h"

namespace media {

FileAudioInput::FileAudioInput(std::string path) : path_(std::move(path)) {}

FileAudioInput::~FileAudioInput() {
    stop();
}

bool FileAudioInput::start(int sampleRate, Samples onSamples, std::string* error) {
    auto pcm = decodeAudioFile(path_, sampleRate, error);
    if (!pcm) return false;
    samples_ = std::move(pcm->samples);
    next_ = 0;
    // At 16000 a second this is 800 samples; a file of 2000 then arrives as 800, 800 and 400.
    perTick_ = std::size_t(sampleRate) * kTickMillis / 1000;
    onSamples_ = std::move(onSamples);
    // The callback holds a bare this, which is why the destructor stops the timer.
    timer_ = core::Timer::scheduled(core::Scheduler::Millis(kTickMillis), true, [this] { tick(); });
    return true;
}

void FileAudioInput::tick() {
    if (next_ >= samples_.size()) return;
    const std::size_t n = std::min(perTick_, samples_.size() - next_);
    const std::size_t at = next_;
    // Moved on before the callback runs, so the position is already right if that calls back into
    // this object.
    next_ += n;
    if (onSamples_) onSamples_(samples_.data() + at, n);
}

void FileAudioInput::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

}  // namespace media
