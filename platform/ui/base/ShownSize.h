#pragma once

#include <string>

#include "platform/ui/base/ContentMode.h"
#include "platform/ui/base/Geometry.h"

namespace ui {

// Where a picture is going to be shown: the size in points, the screen scale, and the content
// mode that places it there. Decoding for it gives the fewest pixels that still fill that
// place at that scale, so the picture is drawn without being scaled again. An empty size asks
// for the whole picture (the photo viewer).
struct ShownSize {
    Size points;
    double scale = 1;
    ContentMode mode = ContentMode::ScaleToFill;

    static ShownSize full() { return {}; }
    bool isFull() const { return points.width <= 0 || points.height <= 0; }

    // The pixel size for a picture of `source` pixels (upright). Never larger than the source;
    // the source itself for the full size and for the modes that show a picture at its own
    // size (Center, Top, ...). AspectFill covers the place, AspectFit fits inside it,
    // ScaleToFill takes its exact size.
    Size pixelsFor(Size source) const;
    // Tells cached decodes apart: equal keys give equal pixels for any source.
    std::string key() const;

    friend bool operator==(const ShownSize&, const ShownSize&) = default;
};

}  // namespace ui
