/*
 * Converts between degrees and points on the square map by way of a fraction of the map's size,
 * which is the same at any zoom. Only worldSize brings the zoom in, so the point functions scale
 * that fraction up or down by it. zoomFitting and spanOf build on these to go from a region to a
 * zoom and back. Nothing here keeps state.
 */
#include "platform/location/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace location::mercator {

namespace {

constexpr double kPi = std::numbers::pi;

// The world map's y at zoom 0 as a fraction of its height.
double yFraction(double latitude) {
    // The clamp keeps tan and 1 / cos finite near the poles, and the result within 0 (north edge)
    // to 1 (south edge).
    const double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kPi / 180;
    return (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / kPi) / 2;
}

double latitudeAt(double fraction) {
    return std::atan(std::sinh(kPi * (1 - 2 * fraction))) * 180 / kPi;
}

}  // namespace

double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

ui::Point worldPoint(Coordinate2D c, double zoom) {
    const double size = worldSize(zoom);
    return {(c.longitude + 180) / 360 * size, yFraction(c.latitude) * size};
}

Coordinate2D coordinateAt(ui::Point world, double zoom) {
    const double size = worldSize(zoom);
    double longitude = world.x / size * 360 - 180;
    // The result lies from -180 up to but not including 180: 190 gives floor(370 / 360) = 1, so
    // -170.
    longitude -= 360 * std::floor((longitude + 180) / 360);  // wraps round the globe
    return {latitudeAt(std::clamp(world.y / size, 0.0, 1.0)), longitude};
}

double zoomFitting(const CoordinateRegion& region, ui::Size size) {
    // The lower bounds here and on the height keep a span of zero from dividing by zero.
    const double lonDelta = std::max(region.span.longitudeDelta, 1e-9);
    // For example, 512 points for 90 degrees: 512 * 360 / (256 * 90) = 8, so zoom 3.
    const double byWidth = std::log2(size.width * 360 / (kTileSize * lonDelta));
    const double north = yFraction(region.center.latitude + region.span.latitudeDelta / 2);
    const double south = yFraction(region.center.latitude - region.span.latitudeDelta / 2);
    const double byHeight = std::log2(size.height / (kTileSize * std::max(south - north, 1e-12)));
    return std::min(byWidth, byHeight);
}

CoordinateSpan spanOf(Coordinate2D center, ui::Size size, double zoom) {
    const ui::Point mid = worldPoint(center, zoom);
    // coordinateAt stops at the map's edges, so near them the latitude span comes out smaller; the
    // longitude span has no such limit and can pass 360.
    const Coordinate2D north = coordinateAt({mid.x, mid.y - size.height / 2}, zoom);
    const Coordinate2D south = coordinateAt({mid.x, mid.y + size.height / 2}, zoom);
    return {north.latitude - south.latitude, size.width / worldSize(zoom) * 360};
}

}  // namespace location::mercator
