/*
 * Plays one voice file at a time: the file is decoded whole, then handed to an output that reports
 * when it is done. A generation number ties each completion to its own playback, so one that was
 * stopped or replaced no longer counts.
 */
#include "platform/media/VoicePlayer.h"

#include "platform/core/Log.h"
#include "platform/media/AudioDecoding.h"
#include "platform/media/MediaEngine.h"

namespace media {

VoicePlayer& VoicePlayer::shared() {
    static VoicePlayer player;
    return player;
}

ProximitySensor& ProximitySensor::shared() {
    static ProximitySensor sensor;
    return sensor;
}

VoicePlayer::VoicePlayer() = default;

VoicePlayer::~VoicePlayer() {
    stop();
}

std::unique_ptr<AudioOutput> VoicePlayer::makeOutput() const {
    // A factory that has been set wins over the real speaker; silence is the last resort.
    if (outputFactory_) return outputFactory_();
    if (SpeakerOutput::available()) return std::make_unique<SpeakerOutput>();
    return std::make_unique<SilentOutput>();
}

bool VoicePlayer::play(const std::string& path, Completion completion, std::string* error) {
    stop();
    auto output = makeOutput();
    std::string why;
    // The output is asked for its rate first, so that the file is decoded at the rate it will be
    // played.
    auto pcm = decodeAudioFile(path, output->sampleRateFor(16000), &why);
    if (pcm) {
        // From 0, the stop above makes it 1 and this play takes 2. A later stop makes it 3, and a
        // late finish of 2 is ignored.
        const unsigned generation = ++generation_;
        path_ = path;
        duration_ = pcm->seconds();
        auto finished = [this, generation, completion = std::move(completion)] {
            if (generation != generation_) return;
            // The output goes after this call returns; keep it until then.
            auto done = std::move(output_);
            // State is cleared before the completion runs, so the completion may start the next
            // file.
            path_.clear();
            if (completion) completion({});
        };
        if (output->start(std::move(pcm->samples), pcm->sampleRate, std::move(finished), &why)) {
            output_ = std::move(output);
            return true;
        }
        path_.clear();
    }
    core::debugLog("voice not played: " + why);
    if (error) *error = why;
    return false;
}

void VoicePlayer::stop() {
    // Raised before the output stops, so a finish reported during the stop is already stale and
    // the completion is not called.
    ++generation_;
    if (output_) output_->stop();
    output_.reset();
    path_.clear();
}

double VoicePlayer::fileDuration(const std::string& path) {
    MediaEngine* engine = mediaEngine();
    // Without a media engine the length is -1, which cannot be mistaken for an empty file.
    return engine ? engine->soundFileDuration(path) : -1;
}

}  // namespace media
