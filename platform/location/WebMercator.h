#pragma once

#include "platform/location/Coordinate.h"
#include "platform/ui/base/Geometry.h"

namespace location {

// The square world map of the standard XYZ tiles: 256 · 2^zoom points wide at a zoom level,
// (0, 0) at 180° W on the northern edge (85.0511° N), y growing southwards.
namespace mercator {

inline constexpr double kTileSize = 256;
inline constexpr double kMaxLatitude = 85.0511287798066;

double worldSize(double zoom);
// Latitudes beyond the map's edges are drawn on the edge.
ui::Point worldPoint(Coordinate2D coordinate, double zoom);
Coordinate2D coordinateAt(ui::Point world, double zoom);
// The zoom at which the span fills the size (the tighter of both directions), around a
// centre; not clamped.
double zoomFitting(const CoordinateRegion& region, ui::Size size);
// The span a size covers at a zoom around a centre.
CoordinateSpan spanOf(Coordinate2D center, ui::Size size, double zoom);

}  // namespace mercator
}  // namespace location
