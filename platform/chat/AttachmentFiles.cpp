/*
 * Keeps the files of messages under one folder, with a sub-folder for a message's id. adopt() is
 * the way in for sending: it checks the source, makes the sub-folder, writes or links the file
 * there, and then points the body at the new file. Pictures go through Qt's readers and writers,
 * while other files are taken in unchanged. Paths are built from an escaped id and a cleaned name,
 * so neither can lead out of the folder.
 */
#include "platform/chat/AttachmentFiles.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <filesystem>

#include "platform/chat/AccountName.h"
#include "platform/chat/FileNames.h"
#include "platform/core/AppHome.h"

namespace chat {

namespace {

namespace fs = std::filesystem;

// A file name that stays inside its folder whatever the sender called it.
std::string safeName(const std::string& name) {
    // Just the last part of a path is kept: "../../x" gives "x". A name ending in a slash leaves
    // nothing and becomes "file".
    auto base = fs::path(withoutDirectionControls(name)).filename().string();
    if (base.empty() || base == "." || base == "..") base = "file";
    std::string out;
    for (unsigned char c : base) {
        out += c < 0x20 || c == '/' || c == '\\' || c == 0x7f ? '_' : static_cast<char>(c);
    }
    // Long names are cut, keeping whole UTF-8 characters.
    if (out.size() > 120) {
        // out[cut] is the first byte to go. If a two-byte character fills bytes 119 and 120, byte
        // 120 is a continuation byte, so the cut moves back to 119 and the character is dropped
        // whole.
        std::size_t cut = 120;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

// Links the file in (no copy, no space) and copies when a link cannot be made.
bool takeIn(const std::string& from, const std::string& to) {
    // A hard link cannot be made over an existing file, so an earlier one is removed first. Its
    // absence is no error.
    std::error_code ec;
    fs::remove(to, ec);
    fs::create_hard_link(from, to, ec);
    if (!ec) return true;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

bool writeJpeg(const QImage& image, const std::string& path, int quality) {
    QImageWriter writer(QString::fromStdString(path), "jpeg");
    writer.setQuality(quality);
    // JPEG has no transparency, so a picture with an alpha channel is converted before writing.
    return writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image);
}

// Reads a picture, turned as its EXIF says and scaled down to fit `side`.
QImage readPicture(const std::string& path, int side) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // size() gives the stored size, before the turn, and the reader also scales before it turns. A
    // stored 4000x3000 picture with a quarter turn counts as 3000x4000, fits 1920 as 1440x1920,
    // and is handed back to the reader as 1920x1440. The flag is set for a 270 degree turn as
    // well.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    if (size.isValid() && std::max(size.width(), size.height()) > side) {
        auto scaled = size.scaled(side, side, Qt::KeepAspectRatio);
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) scaled.transpose();
        reader.setScaledSize(scaled);
    }
    return reader.read();
}

}  // namespace

std::string AttachmentFiles::folderOf(const std::string& messageId) const {
    return folder_ + "/" + AccountName::fileName(messageId);
}

std::string AttachmentFiles::pathFor(const std::string& messageId, const std::string& name,
                                     bool thumbnail) const {
    return folderOf(messageId) + "/" + (thumbnail ? "thumbnail-" : "") + safeName(name);
}

void AttachmentFiles::remove(const std::string& messageId) const {
    std::error_code ec;
    fs::remove_all(folderOf(messageId), ec);
}

bool AttachmentFiles::pictureSize(const std::string& path, double* width, double* height) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid()) return false;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    *width = size.width();
    *height = size.height();
    return true;
}

bool AttachmentFiles::makeThumbnail(const std::string& picture, const std::string& out, double* width,
                                    double* height) {
    auto image = readPicture(picture, kThumbnailSide);
    if (image.isNull()) return false;
    // Needed when the reader could not tell the size beforehand and so read the picture unscaled.
    if (std::max(image.width(), image.height()) > kThumbnailSide)
        image = image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!writeJpeg(image, out, 70)) return false;
    *width = image.width();
    *height = image.height();
    return true;
}

// The body's localPath moves to the new file at the very end, so after an error it still names the
// file the caller gave.
std::optional<ChatError> AttachmentFiles::adopt(const std::string& messageId, MessageBody& body) const {
    auto unreadable = [&](const std::string& path) {
        return ChatError(ChatError::FileUnreadable, "The file to send cannot be read: " + path);
    };
    std::error_code ec;
    if (!fs::is_regular_file(body.localPath, ec)) return unreadable(body.localPath);
    if (!core::AppHome::ensureFolder(folderOf(messageId)))
        return ChatError(ChatError::StoreFailure, "The chat's file folder cannot be made: " + folder_);
    const auto target = pathFor(messageId, body.displayName, false);

    if (body.kind == BodyKind::Image) {
        auto picture = readPicture(body.localPath, kPictureSide);
        if (picture.isNull()) return unreadable(body.localPath);
        // Clamped to 0..1, then rounded to a whole percent: 0.756 gives 76.1, cut to 76.
        int quality = static_cast<int>(std::clamp(body.compressionQuality, 0.0, 1.0) * 100 + 0.5);
        if (!writeJpeg(picture, target, quality)) return unreadable(body.localPath);
        body.width = picture.width();
        body.height = picture.height();
        body.mimeType = "image/jpeg";
        auto thumbnail = pathFor(messageId, body.displayName, true);
        // Made from the JPEG just written, which is already turned and scaled. Failing here is no
        // error: the picture goes without a thumbnail.
        if (makeThumbnail(target, thumbnail, &body.thumbnailWidth, &body.thumbnailHeight)) {
            body.thumbnailLocalPath = thumbnail;
            body.thumbnailDownloadState = DownloadState::Downloaded;
        }
    } else {
        if (!takeIn(body.localPath, target)) return unreadable(body.localPath);
        if (body.kind == BodyKind::Video && !body.thumbnailLocalPath.empty()) {
            const auto frame = body.thumbnailLocalPath;
            // The movie's picture is the size of the frame its thumbnail was taken from.
            if (body.width <= 0) pictureSize(frame, &body.width, &body.height);
            auto thumbnail = pathFor(messageId, "thumbnail.jpg", true);
            if (makeThumbnail(frame, thumbnail, &body.thumbnailWidth, &body.thumbnailHeight)) {
                body.thumbnailLocalPath = thumbnail;
                body.thumbnailDownloadState = DownloadState::Downloaded;
            } else {
                // Without a thumbnail of our own, the path must not go on naming the frame outside
                // the message's folder.
                body.thumbnailLocalPath.clear();
            }
        }
    }
    body.localPath = target;
    // Measured on the new file, because writing a picture again changes its length.
    body.fileLength = static_cast<long long>(fs::file_size(target, ec));
    body.downloadState = DownloadState::Downloaded;
    return std::nullopt;
}

}  // namespace chat
