/*
 * Gets one picture of a movie from the media engine, or null when there is no engine or no
 * picture.
 */
#include "platform/media/pickers/MovieFrame.h"

#include "platform/media/MediaEngine.h"

namespace media {

ui::ImagePtr movieFrame(const std::string& path, double seconds, int maxLongSide) {
    MediaEngine* engine = mediaEngine();
    if (!engine) return nullptr;
    QImage image = engine->movieFrame(path, seconds, maxLongSide);
    if (image.isNull()) return nullptr;
    return std::make_shared<ui::Image>(std::move(image));
}

}  // namespace media
