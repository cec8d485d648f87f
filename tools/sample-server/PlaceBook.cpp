/*
 * Finds the known place nearest to a coordinate by measuring the distance to each one. load takes
 * over the list only when every record has passed its checks, so reverse can read names and
 * coordinates without checking again.
 */
#include "tools/sample-server/PlaceBook.h"

#include <cmath>
#include <numbers>

namespace sample {

namespace {

// Metres between two coordinates (haversine; plenty for a sample).
double distance(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kEarthRadius = 6371000;
    const double toRad = std::numbers::pi / 180;
    const double dLat = (lat2 - lat1) * toRad, dLon = (lon2 - lon1) * toRad;
    const double a = std::pow(std::sin(dLat / 2), 2) +
                     std::cos(lat1 * toRad) * std::cos(lat2 * toRad) * std::pow(std::sin(dLon / 2), 2);
    // Rounding can push the sum just past 1, where asin would give NaN, hence the cap. One degree
    // of latitude comes to about 111195 metres, so kReachMetres spans about 0.027 degrees.
    return 2 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, a)));
}

}  // namespace

bool PlaceBook::load(const core::Value& data, std::string* error) {
    const core::Value places = data["places"];
    if (!places.isArray()) {
        *error = "\"places\" is not an array";
        return false;
    }
    for (const auto& place : places.items()) {
        if (!place["name"].isString() || !place["display_name"].isString() || !place["lat"].isNumber() ||
            !place["lon"].isNumber()) {
            *error = "a place needs \"name\", \"display_name\", \"lat\" and \"lon\"";
            return false;
        }
    }
    places_ = places;
    return true;
}

core::Value PlaceBook::reverse(double latitude, double longitude) const {
    core::Value nearest;
    double best = kReachMetres;
    for (const auto& place : places_.items()) {
        const double d = distance(latitude, longitude, place["lat"].toDouble(), place["lon"].toDouble());
        // best starts at the reach, so one comparison both limits and ranks. A place exactly 3000
        // metres away still counts, and of two equally near the later one wins.
        if (d <= best) {
            best = d;
            nearest = place;
        }
    }
    core::Value reply = core::Value::dictionary();
    if (nearest.isNull()) {
        reply.set("error", "Unable to geocode");
        return reply;
    }
    // Nominatim writes coordinates as texts.
    reply.set("lat", nearest["lat"].toString());
    reply.set("lon", nearest["lon"].toString());
    reply.set("name", nearest["name"]);
    reply.set("display_name", nearest["display_name"]);
    return reply;
}

}  // namespace sample
