/*
 * Swaps the photos near the current page to their whole pictures and back again as the page moves
 * on. showPage first drops the entries out of reach, then brings in the missing ones. An entry in
 * near_ lasts from the request until putBack, which cancels a pending load or restores the saved
 * picture.
 */
#include "src/common/views/XHWholePictures.h"

#include "platform/ui/browsing/ImageLoader.h"

namespace {

constexpr long kReach = 1;  // pages on either side of the one shown

}  // namespace

XHWholePictures::XHWholePictures(const std::vector<std::shared_ptr<ui::ImageView>>& photos,
                                 std::vector<std::string> urls)
    : urls_(std::move(urls)) {
    for (const auto& photo : photos) photos_.push_back(photo);
}

XHWholePictures::~XHWholePictures() {
    *alive_ = false;
    while (!near_.empty()) putBack(near_.begin()->first);
}

void XHWholePictures::showPage(long page) {
    for (auto it = near_.begin(); it != near_.end();) {
        // Steps on before putBack erases this entry. Going from page 4 to 5 drops 3, keeps 4 and
        // 5, then adds 6.
        const long index = (it++)->first;
        if (index < page - kReach || index > page + kReach) putBack(index);
    }
    for (long index = page - kReach; index <= page + kReach; ++index) bringNear(index);
}

void XHWholePictures::bringNear(long index) {
    if (index < 0 || index >= long(photos_.size()) || index >= long(urls_.size())) return;
    if (near_.count(index) || urls_[std::size_t(index)].empty()) return;
    auto photo = photos_[std::size_t(index)].lock();
    if (!photo) return;
    // Entered before the load starts, because an answer that comes at once looks the entry up from
    // inside load().
    near_[index].own = photo->image();
    std::weak_ptr<ui::ImageView> weak = photo;
    const long ticket = ui::ImageLoader::shared().load(
        urls_[std::size_t(index)],
        [this, alive = alive_, index, weak](const ui::ImagePtr& image, const std::string&) {
            // The callback has its own share of this flag, so it can be read even after the object
            // and near_ are gone.
            if (!*alive) return;
            auto found = near_.find(index);
            if (found == near_.end()) return;
            found->second.ticket = 0;
            auto shown = weak.lock();
            if (!shown || !image) return;
            shown->setImage(image);
            found->second.shown = true;
        });
    // Answered at once (from memory) or still on its way.
    if (auto found = near_.find(index); found != near_.end() && !found->second.shown)
        found->second.ticket = ticket;
}

void XHWholePictures::putBack(long index) {
    auto found = near_.find(index);
    if (found == near_.end()) return;
    Near near = std::move(found->second);
    near_.erase(found);
    if (near.ticket) ui::ImageLoader::shared().cancel(near.ticket);
    if (!near.shown) return;
    if (auto photo = photos_[std::size_t(index)].lock()) photo->setImage(near.own);
}
