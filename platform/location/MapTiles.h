#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/base/Image.h"
#include "platform/ui/browsing/ImageLoader.h"

namespace location {

// The tiles a map shows at one moment: asked for by address from the map settings' template,
// kept on disk under <Caches>/MapTiles by the image loader (one download per tile, a few at
// once) and in memory while they are wanted. Tiles no longer wanted are let go and their
// downloads cancelled. Main thread only.
class MapTiles {
  public:
    struct Key {
        int z = 0, x = 0, y = 0;
        friend auto operator<=>(const Key&, const Key&) = default;
    };

    // arrived runs when a wanted tile has come (to repaint).
    explicit MapTiles(std::function<void()> arrived);
    ~MapTiles();
    MapTiles(const MapTiles&) = delete;
    MapTiles& operator=(const MapTiles&) = delete;

    // Exactly these tiles are wanted now (x already wrapped round the globe).
    void want(const std::vector<Key>& keys);
    // The tile's picture, null while it is on its way or failed.
    ui::ImagePtr tile(const Key& key) const;
    std::size_t loadedCount() const;
    std::size_t failedCount() const { return failed_; }

  private:
    struct Slot {
        ui::ImageLoader::Ticket ticket = 0;
        ui::ImagePtr image;
    };
    static ui::ImageLoader& loader();

    std::function<void()> arrived_;
    std::map<Key, Slot> slots_;
    std::size_t failed_ = 0;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace location
