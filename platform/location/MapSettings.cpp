/*
 * Holds the map settings shared by the whole process and puts a tile's numbers into a URL
 * template.
 */
#include "platform/location/MapSettings.h"

namespace location {

namespace {

MapSettings& current() {
    static MapSettings settings;
    return settings;
}

void replaceAll(std::string& text, const std::string& key, const std::string& value) {
    // The search goes on behind the inserted value, so text just put in is not scanned again.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

}  // namespace

const MapSettings& MapSettings::shared() {
    return current();
}

// Assigns into the one object, so references handed out by shared() show the new values.
void MapSettings::setShared(const MapSettings& settings) {
    current() = settings;
}

std::string MapSettings::tileUrl(const std::string& urlTemplate, int z, int x, int y) {
    std::string url = urlTemplate;
    replaceAll(url, "{z}", std::to_string(z));
    replaceAll(url, "{x}", std::to_string(x));
    replaceAll(url, "{y}", std::to_string(y));
    return url;
}

}  // namespace location
