#pragma once

#include <memory>
#include <string>

#include "platform/chat/Message.h"
#include "platform/ui/base/Geometry.h"

struct MessageLayout;

// One message as the conversation shows it: one row, one bubble. Built by MessageModelManager;
// the cells draw a row from it alone. Body kinds: 1 text, 2 image, 3 video, 4 location, 5 voice,
// 6 file (7 command and 0, no body, get no bubble). Delivery states: 0 pending, 1 sending,
// 2 delivered, 3 failed; every incoming message has 2.
class MessageModel {
  public:
    long long type = 0;
    long long status = 0;
    bool isSender = false;
    bool isRead = false;
    bool isChatGroup = false;
    std::string messageId;
    // The sender's display name for the row's name label.
    std::string nickName;
    // The sender's chat account: the group member for a group message.
    std::string username;
    // A text message's text, faces shown as faces.
    std::string content;
    ui::Size size;
    ui::Size thumbnailSize;
    std::string imageRemoteURL;
    std::string thumbnailRemoteURL;
    // The picture the row shows (a picture's or a video's thumbnail), loaded as the row shows.
    std::string thumbnailPath;
    // The image's file; a video's thumbnail file; the voice file.
    std::string localPath;
    std::string remotePath;
    // A voice message's length in whole seconds.
    long long time = 0;
    bool isPlaying = false;
    bool isPlayed = false;
    // A file's name and size in bytes (0 while not known).
    std::string fileName;
    long long fileSize = 0;
    std::string address;
    double latitude = 0;
    double longitude = 0;
    // The message's first body (kind None when it has none) and the message itself, through
    // which resending, downloads and playback reach the service.
    chat::MessageBody messageBody;
    chat::Message message;

    // The bubble's and row's sizes, worked out once per width (see MessageLayout).
    mutable std::shared_ptr<const MessageLayout> layoutCache;
};

using MessageModelPtr = std::shared_ptr<MessageModel>;
