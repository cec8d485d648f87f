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

ui::ImagePtr movieFrame(const std::string& path, double seconds, int maxLongSide) {
    MediaEngine* engine = mediaEngine();
    if (!engine) return nullptr;
    QImage image = engine->movieFrame(path, seconds, maxLongSide);
    if (image.isNull()) return nullptr;
    return std::make_shared<ui::Image>(std::move(image));
}

}  // namespace media
