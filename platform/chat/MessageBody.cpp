/*
 * Builds message bodies to send, with one factory per kind. Kinds that carry a file go through
 * attachment(), which settles name, path and download state, and then add what is particular to
 * them; the others fill a fresh MessageBody. The files themselves are not opened here, so fields
 * no factory sets keep their defaults.
 */
#include "platform/chat/MessageBody.h"

#include <filesystem>

#include "platform/chat/FileNames.h"

namespace chat {

namespace {

MessageBody attachment(BodyKind kind, std::string path, std::string displayName) {
    MessageBody body;
    body.kind = kind;
    // This must read the path before it is moved below. "/tmp/report.pdf" without a name gives
    // "report.pdf"; a path ending in a slash leaves the name empty.
    if (displayName.empty()) displayName = std::filesystem::path(path).filename().string();
    body.displayName = withoutDirectionControls(displayName);
    body.localPath = std::move(path);
    // The file is already on this device, so the default NotStarted would be wrong.
    body.downloadState = DownloadState::Downloaded;
    return body;
}

}  // namespace

MessageBody MessageBody::makeText(std::string text) {
    MessageBody body;
    body.kind = BodyKind::Text;
    body.text = std::move(text);
    return body;
}

MessageBody MessageBody::makeImage(std::string path, std::string displayName, ImageOptions options) {
    auto body = attachment(BodyKind::Image, std::move(path), std::move(displayName));
    body.mimeType = "image/jpeg";
    body.compressionQuality = options.compressionQuality;
    return body;
}

MessageBody MessageBody::makeVideo(std::string path, int durationSeconds, std::string thumbnailPath,
                                   std::string displayName) {
    auto body = attachment(BodyKind::Video, std::move(path), std::move(displayName));
    body.mimeType = "video/mp4";
    body.duration = durationSeconds;
    body.thumbnailLocalPath = std::move(thumbnailPath);
    return body;
}

MessageBody MessageBody::makeVoice(std::string path, int durationSeconds, std::string displayName) {
    auto body = attachment(BodyKind::Voice, std::move(path), std::move(displayName));
    body.mimeType = "audio/mp4";
    body.duration = durationSeconds;
    return body;
}

MessageBody MessageBody::makeLocation(double latitude, double longitude, std::string address) {
    MessageBody body;
    body.kind = BodyKind::Location;
    body.latitude = latitude;
    body.longitude = longitude;
    body.address = std::move(address);
    return body;
}

MessageBody MessageBody::makeFile(std::string path, std::string displayName) {
    // The mimeType stays empty, since this kind does not settle a format.
    return attachment(BodyKind::File, std::move(path), std::move(displayName));
}

MessageBody MessageBody::makeCommand(std::string action) {
    MessageBody body;
    body.kind = BodyKind::Command;
    // The action shares the text field, so only the kind tells a command from a text.
    body.text = std::move(action);
    return body;
}

}  // namespace chat
