/*
 * Passes live samples to a sink that the media engine makes on the first play. Without an engine
 * the samples are dropped, and the next play tries again.
 */
#include "platform/media/SoundStream.h"

#include "platform/media/MediaEngine.h"

namespace media {

std::vector<std::string> SoundStream::outputs() {
    MediaEngine* engine = mediaEngine();
    return engine ? engine->soundOutputs() : std::vector<std::string>();
}

SoundStream::SoundStream(std::string device, int sampleRate)
    : device_(std::move(device)), sampleRate_(sampleRate) {}

SoundStream::~SoundStream() = default;

void SoundStream::play(const int16_t* samples, std::size_t count) {
    if (!sink_) {
        MediaEngine* engine = mediaEngine();
        if (!engine) return;
        sink_ = engine->soundSink(device_, sampleRate_);
    }
    sink_->play(samples, count);
}

void SoundStream::stop() {
    // The sink is kept, so a later play goes to the same one.
    if (sink_) sink_->stop();
}

}  // namespace media
