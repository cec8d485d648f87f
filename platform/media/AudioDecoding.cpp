/*
 * Hands the decoding of sound files to the media engine, passing on its error if there is none,
 * and measures the peak of samples.
 */
#include "platform/media/AudioDecoding.h"

#include <algorithm>
#include <cstdlib>

#include "platform/media/MediaEngine.h"

namespace media {

std::optional<MonoPcm> decodeAudioFile(const std::string& path, int sampleRate, std::string* error) {
    MediaEngine* engine = mediaEngine();
    if (!engine) {
        if (error) *error = mediaEngineError();
        return std::nullopt;
    }
    return engine->decodeAudioFile(path, sampleRate, error);
}

double peakLevel(const int16_t* samples, std::size_t count) {
    int peak = 0;
    // Widened to int first, since 32768 does not fit int16_t; min then caps 32768 / 32767 at 1.
    for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return std::min(1.0, peak / 32767.0);
}

}  // namespace media
