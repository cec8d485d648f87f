#pragma once

#include <string>

#include "platform/ui/base/Image.h"

namespace media {

// The movie's picture at a time (the first frame at or after it), upright, scaled down so its
// long side is at most maxLongSide pixels (0: as it is). Null when there is none. Slow: call it
// off the main thread for anything but a single thumbnail.
ui::ImagePtr movieFrame(const std::string& path, double seconds, int maxLongSide = 0);

}  // namespace media
