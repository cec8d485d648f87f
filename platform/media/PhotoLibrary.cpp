/*
 * Lists picture and movie files, either from a scripted list or by reading the pictures folder
 * afresh on each call. setAssets fills the scripted list, which then wins until reset drops it;
 * movies are told from pictures by extension alone, never by content.
 */
#include "platform/media/PhotoLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace media {

namespace {

bool hasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
    // The suffix is what follows the last dot, lowercased here, so "IMG.1.JPG" gives "jpg". The
    // extensions passed in must therefore be lowercase and without a dot.
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    for (const char* e : extensions) {
        if (suffix == QLatin1String(e)) return true;
    }
    return false;
}

bool isPictureFile(const std::string& path) {
    return hasExtension(path, {"png", "jpg", "jpeg", "gif", "bmp", "webp"});
}

}  // namespace

std::string PhotoAsset::displayName() const {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

PhotoLibrary& PhotoLibrary::shared() {
    static PhotoLibrary library;
    return library;
}

bool PhotoLibrary::isMovieFile(const std::string& path) {
    return hasExtension(path, {"mp4", "mov", "m4v", "3gp"});
}

std::vector<PhotoAsset> PhotoLibrary::assets() const {
    // An empty scripted list still wins: it means no assets, while an unset one means the folder.
    if (scripted_) return *scripted_;
    std::vector<PhotoAsset> found;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) return found;
    const auto entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& info : entries) {
        const std::string path = info.absoluteFilePath().toStdString();
        if (isPictureFile(path) || isMovieFile(path)) found.push_back({path, isMovieFile(path)});
    }
    return found;
}

void PhotoLibrary::setAssets(const std::vector<std::string>& paths) {
    std::vector<PhotoAsset> assets;
    assets.reserve(paths.size());
    // Nothing is filtered or looked up on disk here, so a path with an unknown extension is listed
    // as a picture.
    for (const auto& path : paths) assets.push_back({path, isMovieFile(path)});
    scripted_ = std::move(assets);
}

void PhotoLibrary::reset() {
    scripted_.reset();
}

}  // namespace media
