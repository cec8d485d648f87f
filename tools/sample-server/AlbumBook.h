#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace sample {

// The class albums (type "1", kept by the class's teacher) and the users' time albums (type
// "2", each user's own within a class), with their photos. Loaded from albums.json:
//   {"albums": [{"id", "classid", "type", "userid", "title", "content", "datetime",
//                "photos": [{"id", "imagepath", "datetime", "content"?}]}]}
// Albums and photos keep the data's order, new ones first. Records are shared values: an edit
// through a found record edits the book.
class AlbumBook {
  public:
    struct FoundPhoto {
        core::Value photo;
        core::Value album;
    };

    bool load(const core::Value& data, std::string* error);

    // Null when no album has that id.
    core::Value find(std::string_view albumId) const;
    // The albums of one type in a class; time albums only those of the user.
    std::vector<core::Value> list(std::string_view classId, std::string_view type,
                                  std::string_view userId) const;
    // The newest time album of the user in the class (null when none).
    core::Value newestTimeAlbum(std::string_view classId, std::string_view userId) const;
    // Takes an id of its own and goes first.
    core::Value add(core::Value album);
    bool remove(std::string_view albumId);

    // Newest first.
    std::vector<core::Value> photos(std::string_view albumId) const;
    // A new photo first in the album, with an id of its own; null for an unknown album.
    core::Value addPhoto(std::string_view albumId, std::string imagepath, std::string datetime,
                         std::string content = {});
    std::optional<FoundPhoto> findPhoto(std::string_view photoId) const;
    bool removePhoto(std::string_view photoId);
    // Whether a picture at this address was ever added to the album (a later upload of the
    // same address is not taken twice).
    bool hasTaken(std::string_view albumId, std::string_view imagepath) const;

  private:
    std::string nextId(long long& counter);

    std::vector<core::Value> albums_;
    std::map<std::string, std::vector<core::Value>, std::less<>> photos_;
    std::set<std::pair<std::string, std::string>, std::less<>> taken_;
    long long lastAlbumId_ = 0;
    long long lastPhotoId_ = 0;
};

}  // namespace sample
