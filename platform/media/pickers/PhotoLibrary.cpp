/*
 * Lists picture and movie files from a set of folders and writes new pictures into one of them. A
 * listing walks each folder, keeps files with known extensions, drops duplicates by real path and
 * sorts the rest. A scripted list, once set, takes the place of that whole walk. Loading and
 * saving in the background work on values copied beforehand, so the jobs do not read the library's
 * members.
 */
#include "platform/media/pickers/PhotoLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <mutex>
#include <set>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Scheduler.h"

namespace media {

namespace {

// Saved pictures keep their detail; the sending side compresses on its own.
constexpr double kSaveQuality = 0.92;

bool hasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
    // Only the text after the last dot counts, in lower case, so "A.JPG" matches "jpg". The lists
    // passed in must therefore be lower case.
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    for (const char* e : extensions) {
        if (suffix == QLatin1String(e)) return true;
    }
    return false;
}

void collect(const std::string& folder, std::vector<PhotoAsset>& out, std::set<std::string>& seen) {
    if (folder.empty()) return;
    QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The second test looks at the containing folders, so a plain file in "Pictures/.cache" is
        // left out as well.
        if (info.isHidden() || info.absolutePath().contains(QLatin1String("/."))) continue;
        // The real path, with links resolved, is what identifies a file. One reached both directly
        // and through a link, or through two overlapping folders, is listed once, and its type
        // comes from the link target's extension.
        const std::string path = info.canonicalFilePath().toStdString();
        const bool movie = PhotoLibrary::isMovieFile(path);
        if (!movie && !PhotoLibrary::isPictureFile(path)) continue;
        if (!seen.insert(path).second) continue;
        out.push_back({path, movie, info.lastModified().toMSecsSinceEpoch()});
    }
}

}  // namespace

std::string PhotoAsset::displayName() const {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

PhotoLibrary& PhotoLibrary::shared() {
    static PhotoLibrary library;
    return library;
}

bool PhotoLibrary::isPictureFile(const std::string& path) {
    return hasExtension(path, {"png", "jpg", "jpeg", "gif", "bmp", "webp"});
}

bool PhotoLibrary::isMovieFile(const std::string& path) {
    return hasExtension(path, {"mp4", "mov", "m4v", "3gp"});
}

std::string PhotoLibrary::picturesFolder() const {
    if (!picturesFolder_.empty()) return picturesFolder_;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
}

std::vector<std::string> PhotoLibrary::folders() const {
    std::vector<std::string> all{picturesFolder()};
    for (const auto& f : extraFolders_) {
        // Drops only names spelled exactly alike; overlapping folders are sorted out file by file
        // in collect().
        if (!f.empty() && std::find(all.begin(), all.end(), f) == all.end()) all.push_back(f);
    }
    return all;
}

namespace {

std::vector<PhotoAsset> listed(const std::vector<std::string>& folders) {
    std::vector<PhotoAsset> found;
    std::set<std::string> seen;
    for (const auto& folder : folders) collect(folder, found, seen);
    std::stable_sort(found.begin(), found.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
        // Files with equal times fall back to path order, so the result does not depend on the
        // order in which the folders were walked.
        if (a.modified != b.modified) return a.modified > b.modified;
        return a.path < b.path;
    });
    return found;
}

}  // namespace

std::vector<PhotoAsset> PhotoLibrary::assets() const {
    // A scripted list is returned in the order it was given, without sorting.
    if (scripted_) return *scripted_;
    return listed(folders());
}

// The job holds copies of the scripted list and the folder names, so a setAssets() or reset()
// during the read does not change its result.
void PhotoLibrary::loadAssets(std::function<void(std::vector<PhotoAsset>)> done) const {
    // What to read is decided here, on the main thread that sets it.
    core::BackgroundQueue::run<std::vector<PhotoAsset>>(
        [scripted = scripted_, folders = folders()] { return scripted ? *scripted : listed(folders); },
        std::move(done));
}

void PhotoLibrary::saveImage(const ui::ImagePtr& image, SaveCompletion completion) const {
    struct Saved {
        std::string path, error;
    };
    const std::string folder = picturesFolder();
    core::BackgroundQueue::run<Saved>(
        [image, folder]() -> Saved {
            if (!image || image->isNull()) return {{}, "no picture"};
            // The folder is created if need be, since folders() may name one that does not exist
            // yet.
            if (folder.empty() || !core::AppHome::ensureFolder(folder)) return {{}, "no pictures folder"};
            const std::string bytes = image->jpegData(kSaveQuality);
            if (bytes.empty()) return {{}, "the picture cannot be encoded"};
            const std::string stem =
                folder + "/IMG_" + QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString();
            // Two saves in the same second must not pick the same name.
            static std::mutex naming;
            // A name counts as taken only once its file exists, so the lock is held through the
            // write. Encoding is done before it and can overlap with other saves.
            std::lock_guard lock(naming);
            std::string path = stem + ".jpg";
            // The first save in a second gets the bare stem, the next ones "_2", "_3" and so on.
            for (int n = 2; core::files::exists(path); ++n) path = stem + "_" + std::to_string(n) + ".jpg";
            if (!core::files::writeAtomically(path, bytes)) return {{}, "cannot write " + path};
            return {path, {}};
        },
        [completion = std::move(completion)](Saved saved) {
            if (completion) completion(saved.path, saved.error);
        });
}

void PhotoLibrary::setAssets(const std::vector<std::string>& paths) {
    std::vector<PhotoAsset> assets;
    assets.reserve(paths.size());
    // The files are not looked at: the time stays 0, and anything without a movie extension counts
    // as a picture.
    for (const auto& path : paths) assets.push_back({path, isMovieFile(path), 0});
    scripted_ = std::move(assets);
}

void PhotoLibrary::reset() {
    // Dropping the list is different from setting an empty one, which would still stand in for the
    // folders and show an empty library.
    scripted_.reset();
    picturesFolder_.clear();
    extraFolders_.clear();
}

}  // namespace media
