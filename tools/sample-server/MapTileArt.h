#pragma once

#include <optional>
#include <string>

namespace sample {

// The sample server's own map tiles: a town of streets, blocks, parks and ponds laid out on the
// world map itself, so that neighbouring tiles and zoom levels agree. Standard XYZ numbering,
// 256 pixels, PNG. Any thread may draw.
class MapTileArt {
  public:
    static constexpr int kMaxZoom = 19;
    // nullopt for a tile that does not exist (zoom past kMaxZoom, x or y off the map).
    static std::optional<std::string> png(int z, long x, long y);
};

}  // namespace sample
