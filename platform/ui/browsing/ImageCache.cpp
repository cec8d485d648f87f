/*
 * Keeps pictures in memory within a byte budget, dropping the least recently used first, and bytes
 * on disk in files named by the key's MD5. Neither store fills the other. The map, the order list
 * and the running cost must change together.
 */
#include "platform/ui/browsing/ImageCache.h"

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"

namespace ui {

ImageCache& ImageCache::shared() {
    static auto* cache = new ImageCache(core::AppHome::caches() + "/ImageCache");
    return *cache;
}

ImageCache::ImageCache(std::string folder, std::size_t memoryLimitBytes)
    : folder_(std::move(folder)), limit_(memoryLimitBytes) {}

std::size_t ImageCache::costOf(const ImagePtr& image) {
    return image ? static_cast<std::size_t>(image->qimage().sizeInBytes()) : 0;
}

ImagePtr ImageCache::memoryImage(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // Splicing moves the node to the front and leaves the entry's iterator valid.
    order_.splice(order_.begin(), order_, it->second.order);
    return it->second.image;
}

void ImageCache::storeInMemory(const std::string& key, ImagePtr image) {
    if (!image) return;
    // Takes the old picture's cost off first, or cost_ would count the key twice.
    removeFromMemory(key);
    std::size_t cost = costOf(image);
    // A picture larger than the whole budget is not kept.
    if (cost > limit_) return;
    order_.push_front(key);
    entries_[key] = Entry{std::move(image), cost, order_.begin()};
    cost_ += cost;
    while (cost_ > limit_ && !order_.empty()) removeFromMemory(order_.back());
}

void ImageCache::removeFromMemory(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    cost_ -= it->second.cost;
    // When evicting, key refers to the string inside this node, so it must not be read after this.
    order_.erase(it->second.order);
    entries_.erase(it);
}

void ImageCache::clearMemory() {
    entries_.clear();
    order_.clear();
    cost_ = 0;
}

std::string ImageCache::diskPath(const std::string& key) const {
    return folder_ + "/" + core::md5Hex(key);
}

std::optional<std::string> ImageCache::diskData(const std::string& key) const {
    return core::files::readAll(diskPath(key));
}

// The folder is made first; if that fails, nothing is written and the result is false.
bool ImageCache::storeOnDisk(const std::string& key, const std::string& bytes) const {
    return core::AppHome::ensureFolder(folder_) && core::files::writeAtomically(diskPath(key), bytes);
}

void ImageCache::removeFromDisk(const std::string& key) const {
    core::files::removeFile(diskPath(key));
}

void ImageCache::clearDisk() const {
    core::files::clearFolder(folder_);
}

}  // namespace ui
