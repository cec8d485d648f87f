#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/base/Image.h"

namespace media {

// One picture or movie of the library: a file on disk.
struct PhotoAsset {
    std::string path;
    bool isMovie = false;
    long long modified = 0;  // milliseconds since the epoch
    // The file name without its folder.
    std::string displayName() const;
};

// The desktop user's pictures and movies as a photo library: the pictures folder and any
// folders the configuration adds, read with their subfolders (hidden ones left out), newest
// first. Saving a picture adds a file to the pictures folder. Tests and the automation driver
// point it at folders of their own, or replace it with a list of files. Main thread.
class PhotoLibrary {
  public:
    static PhotoLibrary& shared();

    // The assets, newest first (by the file's modification time, then by name).
    std::vector<PhotoAsset> assets() const;
    // The same read off the main thread (a library of many files takes a while to list); `done`
    // gets them on the main thread.
    void loadAssets(std::function<void(std::vector<PhotoAsset>)> done) const;
    // The folders read, the pictures folder first (whether or not it exists yet).
    std::vector<std::string> folders() const;
    // Where saved pictures go: the desktop's pictures folder unless set.
    std::string picturesFolder() const;
    void setPicturesFolder(const std::string& folder) { picturesFolder_ = folder; }
    // Further folders read as part of the library (the configuration's).
    void setExtraFolders(std::vector<std::string> folders) { extraFolders_ = std::move(folders); }

    // Saves the picture as a JPEG file of its own in the pictures folder, off the main thread;
    // the completion gets the new file's path, or an empty path and why.
    using SaveCompletion = std::function<void(const std::string& path, const std::string& error)>;
    void saveImage(const ui::ImagePtr& image, SaveCompletion completion) const;

    // Replaces the library with these files, in this order (a movie is told by its extension).
    void setAssets(const std::vector<std::string>& paths);
    // Back to the folders (and the desktop's pictures folder).
    void reset();

    static bool isPictureFile(const std::string& path);
    static bool isMovieFile(const std::string& path);

  private:
    PhotoLibrary() = default;
    std::optional<std::vector<PhotoAsset>> scripted_;
    std::string picturesFolder_;
    std::vector<std::string> extraFolders_;
};

}  // namespace media
