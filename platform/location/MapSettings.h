#pragma once

#include <string>

namespace location {

// Where maps, places and positions come from; the app sets them from its configuration at
// start-up. Main thread only.
struct MapSettings {
    // A tile server's address with "{z}", "{x}" and "{y}" in it (standard 256-pixel XYZ tiles).
    std::string tileUrlTemplate;
    // The credit the tile server asks for, shown in the map's corner.
    std::string attribution;
    // A Nominatim-style reverse geocoding endpoint; the query is added to it.
    std::string reverseGeocoderUrl;
    // A reverse geocoding that has not been answered by then has failed.
    double geocoderTimeoutSeconds = 10;
    // An NMEA file replayed as the device's position; empty: the system's position source.
    std::string positionFile;
    int maxZoom = 19;

    static const MapSettings& shared();
    static void setShared(const MapSettings& settings);

    // The template with the tile's numbers put in.
    static std::string tileUrl(const std::string& urlTemplate, int z, int x, int y);
};

}  // namespace location
