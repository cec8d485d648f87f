#pragma once

#include <cmath>

namespace location {

// Degrees, WGS 84.
struct Coordinate2D {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const Coordinate2D&, const Coordinate2D&) = default;
};

inline bool isValidCoordinate(Coordinate2D c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90 && c.latitude <= 90 &&
           c.longitude >= -180 && c.longitude <= 180;
}

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

// What a map shows: a centre and the degrees it spans.
struct CoordinateRegion {
    Coordinate2D center;
    CoordinateSpan span;
};

// One position fix.
struct Location {
    Coordinate2D coordinate;
    // Metres; negative when unknown.
    double horizontalAccuracy = -1;
    // Milliseconds since the epoch, as the source stamped it.
    long long timestampMs = 0;
};

}  // namespace location
