#pragma once

#include <string>

#include "platform/chat/Message.h"
#include "platform/core/Value.h"
#include "platform/ui/base/Image.h"

// Turns one piece of content into a chat message and hands it to the service, answering the
// message now being sent. Never refuses: a message that cannot go ends failed (state 3) and
// its row offers to send it again. `ext` is the message's whole extension (null: none).
// The service has no end-to-end encryption; requireEncryption is taken and not used.
class ChatSendHelper {
  public:
    // Faces in the text go as their text codes.
    static chat::Message sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                   bool isChatGroup, bool requireEncryption,
                                                   const core::Value& ext);
    // Sent as "image.jpg" at quality 0.6.
    static chat::Message sendImageMessageWithImage(const ui::ImagePtr& image, const std::string& toUsername,
                                                   bool isChatGroup, bool requireEncryption,
                                                   const core::Value& ext);
    // The same for a picture file (the picker's full-size photo), read by the service.
    static chat::Message sendImageMessageWithFile(const std::string& path, const std::string& toUsername,
                                                  bool isChatGroup, bool requireEncryption,
                                                  const core::Value& ext);
    // A voice body made by chat::MessageBody::makeVoice from the recorder's file.
    static chat::Message sendVoice(const chat::MessageBody& voice, const std::string& toUsername,
                                   bool isChatGroup, bool requireEncryption, const core::Value& ext);
    // A video body made by chat::MessageBody::makeVideo from the exported movie.
    static chat::Message sendVideo(const chat::MessageBody& video, const std::string& toUsername,
                                   bool isChatGroup, bool requireEncryption, const core::Value& ext);
    static chat::Message sendLocationLatitude(double latitude, double longitude, const std::string& address,
                                              const std::string& toUsername, bool isChatGroup,
                                              bool requireEncryption, const core::Value& ext);
    // The common last step.
    static chat::Message sendMessage(const std::string& toUsername, chat::MessageBody body, bool isChatGroup,
                                     bool requireEncryption, const core::Value& ext);
};
