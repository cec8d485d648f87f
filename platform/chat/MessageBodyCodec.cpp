/*
 * Turns message bodies into an array of dictionaries and back. Writing leaves out fields that hold
 * their default, and reading gives a missing field that same default, so the two directions must
 * agree on each key and default. Reading also accepts an older layout and replaces out-of-range
 * enum numbers instead of failing. The compressionQuality is not written, so a body read back has
 * the default 1.0.
 */
#include "platform/chat/MessageBodyCodec.h"

namespace chat {

namespace {

void putText(core::Value& out, const char* key, const std::string& text) {
    if (!text.empty()) out.set(key, text);
}

void putNumber(core::Value& out, const char* key, double number) {
    // Zero is also the default in MessageBody, so leaving it out loses nothing. Where zero must
    // stay visible, as in a location, the value is set directly.
    if (number != 0) out.set(key, number);
}

void putState(core::Value& out, const char* key, DownloadState state) {
    // The default left out here is NotStarted (3), not zero: Downloading is 0 and has to be
    // written, which is why putNumber would not do for states.
    if (state != DownloadState::NotStarted) out.set(key, static_cast<int>(state));
}

DownloadState stateFrom(const core::Value& value) {
    // A missing state reads as NotStarted, matching what putState leaves out. A stored 1 gives
    // Downloaded, while 7 is outside 0 to 3 and gives NotStarted.
    auto state = value.toInt(static_cast<int>(DownloadState::NotStarted));
    return state >= 0 && state <= 3 ? static_cast<DownloadState>(state) : DownloadState::NotStarted;
}

}  // namespace

core::Value MessageBodyCodec::toValue(const std::vector<MessageBody>& bodies) {
    auto list = core::Value::array();
    for (const auto& body : bodies) {
        // The kind is written even when it is None, so no entry is an empty dictionary.
        auto out = core::Value::dictionary({{"kind", static_cast<int>(body.kind)}});
        putText(out, "text", body.text);
        putText(out, "displayName", body.displayName);
        putText(out, "localPath", body.localPath);
        putText(out, "remotePath", body.remotePath);
        putText(out, "mimeType", body.mimeType);
        // A double holds whole numbers exactly up to 2^53, far beyond usual file lengths.
        putNumber(out, "fileLength", static_cast<double>(body.fileLength));
        putState(out, "downloadState", body.downloadState);
        putNumber(out, "width", body.width);
        putNumber(out, "height", body.height);
        putText(out, "thumbnailLocalPath", body.thumbnailLocalPath);
        putText(out, "thumbnailRemotePath", body.thumbnailRemotePath);
        putNumber(out, "thumbnailWidth", body.thumbnailWidth);
        putNumber(out, "thumbnailHeight", body.thumbnailHeight);
        putState(out, "thumbnailDownloadState", body.thumbnailDownloadState);
        putNumber(out, "duration", body.duration);
        // Zero degrees is a real coordinate, so both are written for a location whatever their
        // value.
        if (body.kind == BodyKind::Location) {
            out.set("latitude", body.latitude);
            out.set("longitude", body.longitude);
        }
        putText(out, "address", body.address);
        list.append(out);
    }
    return list;
}

std::vector<MessageBody> MessageBodyCodec::fromValue(const core::Value& list) {
    std::vector<MessageBody> bodies;
    for (const auto& item : list.items()) {
        if (!item.isDictionary()) {
            // An entry that is no dictionary still yields an empty body, so the bodies keep the
            // count and positions of the stored list.
            bodies.emplace_back();
            continue;
        }
        // Rows of the first schema kept the kind's fields in a dictionary of their own.
        const auto in = item.get("fields").isDictionary() ? item.get("fields") : item;
        MessageBody body;
        // The kind is read from the entry itself in both layouts; only the other fields may sit in
        // the inner dictionary. Command is the upper bound, so a kind added after it needs this
        // check moved along.
        auto kind = item.get("kind").toInt(0);
        body.kind = kind >= 0 && kind <= static_cast<int>(BodyKind::Command) ? static_cast<BodyKind>(kind)
                                                                             : BodyKind::None;
        body.text = in.get("text").str();
        body.displayName = in.get("displayName").str();
        body.localPath = in.get("localPath").str();
        body.remotePath = in.get("remotePath").str();
        body.mimeType = in.get("mimeType").str();
        body.fileLength = in.get("fileLength").toInt();
        body.downloadState = stateFrom(in.get("downloadState"));
        body.width = in.get("width").toDouble();
        body.height = in.get("height").toDouble();
        body.thumbnailLocalPath = in.get("thumbnailLocalPath").str();
        body.thumbnailRemotePath = in.get("thumbnailRemotePath").str();
        body.thumbnailWidth = in.get("thumbnailWidth").toDouble();
        body.thumbnailHeight = in.get("thumbnailHeight").toDouble();
        body.thumbnailDownloadState = stateFrom(in.get("thumbnailDownloadState"));
        body.duration = static_cast<int>(in.get("duration").toInt());
        body.latitude = in.get("latitude").toDouble();
        body.longitude = in.get("longitude").toDouble();
        body.address = in.get("address").str();
        bodies.push_back(std::move(body));
    }
    return bodies;
}

}  // namespace chat
