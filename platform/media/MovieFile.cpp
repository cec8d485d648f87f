/*
 * Reads a movie's facts through the media module, or returns an unreadable MovieInfo with the
 * module's error.
 */
#include "platform/media/MovieFile.h"

#include "platform/media/MediaEngine.h"

namespace media {

MovieInfo MovieInfo::read(const std::string& path) {
    MediaEngine* engine = mediaEngine();
    if (engine) return engine->readMovie(path);
    MovieInfo info;
    info.error = mediaEngineError();
    return info;
}

}  // namespace media
