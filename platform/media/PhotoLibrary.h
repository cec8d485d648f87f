#pragma once

#include <optional>
#include <string>
#include <vector>

namespace media {

// One picture or movie of the library: a file on disk.
struct PhotoAsset {
    std::string path;
    bool isMovie = false;
    // The file name without its folder, as the picker lists it.
    std::string displayName() const;
};

// The pictures and movies the library picker offers. On the desktop it is the user's pictures
// folder (top level only); tests and the automation driver replace it with files of their own.
class PhotoLibrary {
  public:
    static PhotoLibrary& shared();

    // The assets in the order the picker lists them.
    std::vector<PhotoAsset> assets() const;
    // Replaces the library with these files (a movie is told apart by its extension).
    void setAssets(const std::vector<std::string>& paths);
    // Back to the pictures folder.
    void reset();

    static bool isMovieFile(const std::string& path);

  private:
    PhotoLibrary() = default;
    std::optional<std::vector<PhotoAsset>> scripted_;
};

}  // namespace media
