/*
 * Turns the set of tiles a map wants into downloads and holds their images until they are no
 * longer wanted. Each call to want() drops the slots outside the new set, then starts a load for
 * every key without a slot; the load's callback fills the slot and reports the arrival. Image
 * loaders are shared by all instances and outlive them, so callbacks check that their owner still
 * exists.
 */
#include "platform/location/MapTiles.h"

#include <memory>
#include <set>

#include "platform/core/AppHome.h"
#include "platform/location/MapSettings.h"
#include "platform/ui/browsing/ImageCache.h"

namespace location {

MapTiles::MapTiles(std::function<void()> arrived) : arrived_(std::move(arrived)) {}

MapTiles::~MapTiles() {
    for (auto& [key, slot] : slots_) {
        // A slot without an image may still have a load running.
        if (!slot.image) loader().cancel(slot.ticket);
    }
}

ui::ImageLoader& MapTiles::loader() {
    // One per app home, so that a test's home keeps its own tiles.
    // Never destroyed: a loader must not outlive Qt at exit.
    static auto* loaders = new std::map<std::string, std::unique_ptr<ui::ImageLoader>>;
    // A loader is built on a reference to its cache, so the caches live in a static map of their
    // own and are not destroyed either.
    static auto* caches = new std::map<std::string, std::unique_ptr<ui::ImageCache>>;
    const std::string folder = core::AppHome::caches() + "/MapTiles";
    auto& found = (*loaders)[folder];
    if (!found) {
        auto& cache = (*caches)[folder];
        cache = std::make_unique<ui::ImageCache>(folder, 16u << 20);
        found = std::make_unique<ui::ImageLoader>(*cache);
    }
    return *found;
}

void MapTiles::want(const std::vector<Key>& keys) {
    const std::set<Key> wanted(keys.begin(), keys.end());
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        if (!it->second.image) loader().cancel(it->second.ticket);
        it = slots_.erase(it);
    }
    const std::string& urlTemplate = MapSettings::shared().tileUrlTemplate;
    // Checked after the clean-up above: without a template old tiles still go, but no load starts.
    if (urlTemplate.empty()) return;
    for (const Key& key : keys) {
        // A failed tile keeps its empty slot, so it is not asked for again until it has left the
        // wanted set and come back. This also skips keys listed twice.
        if (slots_.count(key)) continue;
        Slot& slot = slots_[key];
        std::weak_ptr<char> alive = alive_;
        slot.ticket = loader().load(MapSettings::tileUrl(urlTemplate, key.z, key.x, key.y),
                                    [this, alive, key](const ui::ImagePtr& image, const std::string&) {
                                        if (alive.expired()) return;
                                        auto it = slots_.find(key);
                                        // The tile may have been let go in the meantime.
                                        if (it == slots_.end()) return;
                                        if (!image) {
                                            ++failed_;
                                            return;
                                        }
                                        it->second.image = image;
                                        if (arrived_) arrived_();
                                    });
    }
}

ui::ImagePtr MapTiles::tile(const Key& key) const {
    auto it = slots_.find(key);
    return it == slots_.end() ? nullptr : it->second.image;
}

std::size_t MapTiles::loadedCount() const {
    std::size_t n = 0;
    for (const auto& [key, slot] : slots_) n += slot.image ? 1 : 0;
    return n;
}

}  // namespace location
