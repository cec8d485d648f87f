#pragma once

#include <optional>
#include <string>

#include "platform/chat/Message.h"
#include "src/chat/model/MessageModel.h"

// Builds the row model of a service message.
class MessageModelManager {
  public:
    // The logged-in account is the service's; with none, every message counts as incoming. A
    // voice message without an extension gets {"isPlayed": false}, saved in the service's store
    // (on the main thread when called from another).
    static MessageModelPtr modelWithMessage(const chat::Message& message);
    // The same with the logged-in chat account given (empty: none). Without decodePictures the
    // thumbnail is only named (thumbnailPath), for a list that decodes what it shows.
    static MessageModelPtr modelWithMessage(const chat::Message& message, const std::string& account,
                                            bool decodePictures = true);
    // Decodes the thumbnail into the model's pictures (through the shared image cache) when it
    // has none; drops them again where they can be decoded anew.
    static void decodePictures(MessageModel& model);
    static void dropPictures(MessageModel& model);
};
