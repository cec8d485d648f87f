#pragma once

#include <string>

#include "platform/core/Value.h"

namespace chat {

// A conversation of the local store, named by its peer.
struct Conversation {
    // A chat account for a single chat, the group id for a group chat.
    std::string peer;
    bool isGroup = false;
    // The conversation's own extension dictionary (not a message's); null when it has none.
    core::Value ext;
};

}  // namespace chat
