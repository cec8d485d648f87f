/*
 * Holds the albums in display order, the photos of each album in a map by album id, and a set of
 * the picture addresses each album has ever had. Loading appends in the data's order, while later
 * additions go to the front. New ids continue from the highest number seen. The set of addresses
 * never shrinks, so a deleted photo is not taken in again when the same upload is offered once
 * more.
 */
#include "tools/sample-server/AlbumBook.h"

#include <algorithm>
#include <charconv>

namespace sample {
namespace {

// The id as a number, or 0 if it is not one as a whole or does not fit. "12a" gives 0 and so
// leaves the counters alone.
long long numberOf(const std::string& id) {
    long long n = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
    return ec == std::errc() && end == id.data() + id.size() ? n : 0;
}

}  // namespace

// Stops at the first fault. The records before it are already in the book by then, so a book whose
// load failed is not fit for use.
bool AlbumBook::load(const core::Value& data, std::string* error) {
    const core::Value albums = data["albums"];
    if (!albums.isArray()) {
        *error = "the albums are not an array";
        return false;
    }
    for (const auto& item : albums.items()) {
        const std::string id = item["id"].toString();
        if (!item.isDictionary() || id.empty()) {
            *error = "an album without an \"id\"";
            return false;
        }
        // Searches the albums taken in so far, which is enough to catch the second of two equal
        // ids.
        if (!find(id).isNull()) {
            *error = "two albums with the id " + id;
            return false;
        }
        const std::string type = item["type"].toString();
        if (type != "1" && type != "2") {
            *error = "album " + id + " is of neither type \"1\" nor \"2\"";
            return false;
        }
        core::Value album = item;
        // Fetched before the key is removed, since the list could not be reached through the album
        // afterwards.
        const core::Value photos = album["photos"];
        album.remove("photos");
        albums_.push_back(album);
        lastAlbumId_ = std::max(lastAlbumId_, numberOf(id));
        // Creates the entry even for an album without photos. The reference stays good during the
        // loop, as std::map does not move its elements.
        auto& list = photos_[id];
        for (const auto& photo : photos.items()) {
            const std::string photoId = photo["id"].toString();
            if (photoId.empty() || photo["imagepath"].toString().empty()) {
                *error = "a photo of album " + id + " without an \"id\" or an \"imagepath\"";
                return false;
            }
            // Photo ids must be unique across all albums, because findPhoto and removePhoto get no
            // album id.
            if (findPhoto(photoId)) {
                *error = "two photos with the id " + photoId;
                return false;
            }
            list.push_back(photo);
            // Loaded pictures count as taken from the start.
            taken_.emplace(id, photo["imagepath"].str());
            // With photo ids "7" and "12" the counter ends at 12, and the next new photo becomes
            // "13".
            lastPhotoId_ = std::max(lastPhotoId_, numberOf(photoId));
        }
    }
    return true;
}

core::Value AlbumBook::find(std::string_view albumId) const {
    if (albumId.empty()) return {};
    for (const auto& album : albums_) {
        if (album["id"].str() == albumId) return album;
    }
    return {};
}

std::vector<core::Value> AlbumBook::list(std::string_view classId, std::string_view type,
                                         std::string_view userId) const {
    std::vector<core::Value> found;
    for (const auto& album : albums_) {
        if (album["classid"].str() != classId || album["type"].str() != type) continue;
        // Only time albums are filtered by user; for type "1" the user id plays no part.
        if (type == "2" && album["userid"].str() != userId) continue;
        found.push_back(album);
    }
    return found;
}

core::Value AlbumBook::newestTimeAlbum(std::string_view classId, std::string_view userId) const {
    const auto albums = list(classId, "2", userId);
    // add() puts new albums at the front and list() keeps the order, so the first match is the
    // newest.
    return albums.empty() ? core::Value() : albums.front();
}

std::string AlbumBook::nextId(long long& counter) {
    // The counter holds the last id given out and never goes down, so the id of a removed album or
    // photo does not return.
    return std::to_string(++counter);
}

core::Value AlbumBook::add(core::Value album) {
    const std::string id = nextId(lastAlbumId_);
    // Replaces any id the caller set. The returned value is the same record the book holds.
    album.set("id", id);
    albums_.insert(albums_.begin(), album);
    photos_[id];
    return album;
}

bool AlbumBook::remove(std::string_view albumId) {
    const auto it = std::find_if(albums_.begin(), albums_.end(),
                                 [&](const core::Value& album) { return album["id"].str() == albumId; });
    if (it == albums_.end()) return false;
    albums_.erase(it);
    // The photos must go with the album, or findPhoto would still find them and pair them with a
    // null album.
    if (const auto photos = photos_.find(albumId); photos != photos_.end()) photos_.erase(photos);
    return true;
}

std::vector<core::Value> AlbumBook::photos(std::string_view albumId) const {
    const auto it = photos_.find(albumId);
    return it == photos_.end() ? std::vector<core::Value>{} : it->second;
}

core::Value AlbumBook::addPhoto(std::string_view albumId, std::string imagepath, std::string datetime,
                                std::string content) {
    if (find(albumId).isNull()) return {};
    // The address is copied into the set here, before the next statement moves it into the photo.
    taken_.emplace(std::string(albumId), imagepath);
    core::Value photo = core::Value::dictionary({{"id", nextId(lastPhotoId_)},
                                                 {"imagepath", std::move(imagepath)},
                                                 {"datetime", std::move(datetime)},
                                                 {"content", std::move(content)}});
    auto& list = photos_[std::string(albumId)];
    list.insert(list.begin(), photo);
    return photo;
}

// Goes through every album and returns the photo with its album, so a caller can check who owns
// it.
std::optional<AlbumBook::FoundPhoto> AlbumBook::findPhoto(std::string_view photoId) const {
    if (photoId.empty()) return std::nullopt;
    for (const auto& [albumId, list] : photos_) {
        for (const auto& photo : list) {
            if (photo["id"].str() == photoId) return FoundPhoto{photo, find(albumId)};
        }
    }
    return std::nullopt;
}

bool AlbumBook::removePhoto(std::string_view photoId) {
    for (auto& [albumId, list] : photos_) {
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const core::Value& photo) { return photo["id"].str() == photoId; });
        if (it != list.end()) {
            // The address stays in taken_. Without it, an upload still attached to the album would
            // bring the photo back at the next read.
            list.erase(it);
            return true;
        }
    }
    return false;
}

bool AlbumBook::hasTaken(std::string_view albumId, std::string_view imagepath) const {
    return taken_.find(std::make_pair(std::string(albumId), std::string(imagepath))) != taken_.end();
}

}  // namespace sample
