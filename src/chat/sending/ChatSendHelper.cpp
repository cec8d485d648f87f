/*
 * Turns text, pictures, voice, video and places into message bodies and passes them to the shared
 * chat service. The senders all end in sendMessage, the one place that calls the service, and
 * answer the message it returns. A picture in memory first becomes a temporary PNG file and then
 * takes the same path as a picture that was a file from the start. No state is kept between calls,
 * but that temporary file has to outlive the send call.
 */
#include "src/chat/sending/ChatSendHelper.h"

#include <QTemporaryFile>
#include <filesystem>

#include "platform/chat/ChatService.h"
#include "platform/core/AppHome.h"
#include "platform/core/Log.h"
#include "src/chat/faces/ConvertToCommonEmoticonsHelper.h"
#include "src/chat/sending/ChatImageOptions.h"

namespace {

constexpr const char* kImageName = "image.jpg";

// A picture in memory goes through a file of its own: the service copies it before it answers.
std::string writePictureFile(const ui::ImagePtr& image) {
    // A null or empty picture, a file that won't open and a short write all end the same way: an
    // empty path.
    if (!image || image->isNull()) return {};
    std::string folder =
        core::AppHome::hasRoot() ? core::AppHome::tmp() : std::filesystem::temp_directory_path().string();
    core::AppHome::ensureFolder(folder);
    // Qt replaces the XXXXXX with characters that make the name unique, so two pictures sent in a
    // row never share a file.
    QTemporaryFile file(QString::fromStdString(folder + "/chat-picture-XXXXXX.png"));
    // With auto-removal on, the file would vanish when this function returns, before the service
    // has read it. The caller deletes it instead.
    file.setAutoRemove(false);
    if (!file.open()) return {};
    const std::string png = image->pngData();
    if (file.write(png.data(), qint64(png.size())) != qint64(png.size())) {
        file.remove();
        return {};
    }
    // Closing writes out what Qt still buffers, before anyone reads the file by its path.
    file.close();
    return file.fileName().toStdString();
}

}  // namespace

chat::Message ChatSendHelper::sendTextMessageWithString(const std::string& text,
                                                        const std::string& toUsername, bool isChatGroup,
                                                        bool requireEncryption, const core::Value& ext) {
    auto body = chat::MessageBody::makeText(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text));
    return sendMessage(toUsername, std::move(body), isChatGroup, requireEncryption, ext);
}

chat::Message ChatSendHelper::sendImageMessageWithImage(const ui::ImagePtr& image,
                                                        const std::string& toUsername, bool isChatGroup,
                                                        bool requireEncryption, const core::Value& ext) {
    const std::string path = writePictureFile(image);
    // An empty path is logged but still passed on, so the caller gets a message back in this case
    // too.
    if (path.empty()) core::debugLog("chat: the picture could not be written for sending");
    chat::Message sent = sendImageMessageWithFile(path, toUsername, isChatGroup, requireEncryption, ext);
    // Only after the send call has returned, as the service reads the picture from this path.
    if (!path.empty()) std::filesystem::remove(path);
    return sent;
}

chat::Message ChatSendHelper::sendImageMessageWithFile(const std::string& path, const std::string& toUsername,
                                                       bool isChatGroup, bool requireEncryption,
                                                       const core::Value& ext) {
    ChatImageOptions options;
    options.setCompressionQuality(0.6);
    auto body = chat::MessageBody::makeImage(path, kImageName, options.serviceOptions());
    return sendMessage(toUsername, std::move(body), isChatGroup, requireEncryption, ext);
}

// The body is copied into sendMessage's by-value parameter, so the caller's own voice body stays
// as it was.
chat::Message ChatSendHelper::sendVoice(const chat::MessageBody& voice, const std::string& toUsername,
                                        bool isChatGroup, bool requireEncryption, const core::Value& ext) {
    return sendMessage(toUsername, voice, isChatGroup, requireEncryption, ext);
}

chat::Message ChatSendHelper::sendVideo(const chat::MessageBody& video, const std::string& toUsername,
                                        bool isChatGroup, bool requireEncryption, const core::Value& ext) {
    return sendMessage(toUsername, video, isChatGroup, requireEncryption, ext);
}

chat::Message ChatSendHelper::sendLocationLatitude(double latitude, double longitude,
                                                   const std::string& address, const std::string& toUsername,
                                                   bool isChatGroup, bool requireEncryption,
                                                   const core::Value& ext) {
    return sendMessage(toUsername, chat::MessageBody::makeLocation(latitude, longitude, address), isChatGroup,
                       requireEncryption, ext);
}

chat::Message ChatSendHelper::sendMessage(const std::string& toUsername, chat::MessageBody body,
                                          bool isChatGroup, bool /*requireEncryption*/,
                                          const core::Value& ext) {
    return chat::ChatService::shared().sendMessage(toUsername, isChatGroup, std::move(body), ext);
}
