#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/ui/base/Image.h"

namespace ui {

// Pictures by URL: decoded images in memory (least recently used first out, bounded by their
// pixel bytes) and the downloaded bytes on disk under <Caches>/ImageCache, one file per URL
// named by the MD5 of the URL. The memory part is main-thread only; the disk part may be used
// from any thread.
class ImageCache {
  public:
    static ImageCache& shared();

    explicit ImageCache(std::string folder, std::size_t memoryLimitBytes = 64u << 20);

    ImagePtr memoryImage(const std::string& key);
    void storeInMemory(const std::string& key, ImagePtr image);
    void removeFromMemory(const std::string& key);
    void clearMemory();
    std::size_t memoryCost() const { return cost_; }
    std::size_t memoryLimit() const { return limit_; }

    std::string diskPath(const std::string& key) const;
    std::optional<std::string> diskData(const std::string& key) const;
    bool storeOnDisk(const std::string& key, const std::string& bytes) const;
    void removeFromDisk(const std::string& key) const;
    void clearDisk() const;
    const std::string& folder() const { return folder_; }

  private:
    struct Entry {
        ImagePtr image;
        std::size_t cost;
        std::list<std::string>::iterator order;
    };
    static std::size_t costOf(const ImagePtr& image);

    std::string folder_;
    std::size_t limit_;
    std::size_t cost_ = 0;
    std::list<std::string> order_;  // most recent first
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace ui
