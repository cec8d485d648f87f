#pragma once

#include <string>
#include <vector>

#include "platform/chat/MessageBody.h"
#include "platform/core/Value.h"

namespace chat {

// Delivery of an outgoing message; every incoming message counts as Delivered.
enum class DeliveryState : int { Pending = 0, Sending = 1, Delivered = 2, Failed = 3 };

enum class Direction : int { Outgoing = 0, Incoming = 1 };

// One chat message as the service keeps it in its local store.
struct Message {
    std::string messageId;
    // The conversation's peer: a chat account for a single chat, the group id for a group.
    std::string conversation;
    std::string from;
    std::string to;
    // The member who wrote a group message.
    std::string groupSender;
    bool isGroup = false;
    Direction direction = Direction::Incoming;
    std::vector<MessageBody> bodies;
    // The extension dictionary that travels with the message; null when it has none.
    core::Value ext;
    // Milliseconds since 1970.
    long long timestamp = 0;
    DeliveryState deliveryState = DeliveryState::Delivered;
    bool isRead = false;
};

}  // namespace chat
