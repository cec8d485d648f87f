/*
 * Hands a conversion to the media module and returns when it has ended; without the module the
 * result is neither ok nor cancelled and carries the module's error.
 */
#include "platform/media/MovieTranscoder.h"

#include "platform/media/MediaEngine.h"

namespace media {

TranscodeResult transcodeToMp4(const std::string& input, const std::string& output,
                               const TranscodeSettings& settings, const std::function<void(double)>& progress,
                               const std::atomic<bool>& cancel) {
    MediaEngine* engine = mediaEngine();
    if (engine) return engine->transcodeToMp4(input, output, settings, progress, cancel);
    TranscodeResult result;
    result.error = mediaEngineError();
    return result;
}

}  // namespace media
