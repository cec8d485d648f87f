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
    // (on the main thread when called from another). Pictures are only named (thumbnailPath):
    // a row that shows one loads it.
    static MessageModelPtr modelWithMessage(const chat::Message& message);
    // The same with the logged-in chat account given (empty: none). Any thread.
    static MessageModelPtr modelWithMessage(const chat::Message& message, const std::string& account);
};
