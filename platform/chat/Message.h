#pragma once

#include <string>
#include <vector>

#include "platform/chat/MessageBody.h"
#include "platform/core/Value.h"

namespace chat {

// Delivery of an outgoing message, numbered as the app tests them:
//   0 pending    never given to a message this device wrote (the row would show nothing)
//   1 sending    on its way: uploading, waiting for a session, or not yet taken by the server
//   2 delivered  the server has it (a group: the room passed it on); what the recipient's
//                device says (receipts) does not change it
//   3 failed     refused, or the session ended before the server took it; the app offers to
//                send it again
// Every incoming message counts as delivered.
enum class DeliveryState : int { Pending = 0, Sending = 1, Delivered = 2, Failed = 3 };

enum class Direction : int { Outgoing = 0, Incoming = 1 };

// One chat message as the service keeps it in its local store.
struct Message {
    std::string messageId;
    // The conversation's peer: a chat account for a single chat, the group id for a group.
    std::string conversation;
    // Chat account names: the sender and the receiver (a group's id for a group message).
    std::string from;
    std::string to;
    // The member who wrote a group message (its chat account name).
    std::string groupSender;
    bool isGroup = false;
    Direction direction = Direction::Incoming;
    std::vector<MessageBody> bodies;
    // The extension dictionary that travels with the message; null when it has none.
    core::Value ext;
    // Milliseconds since 1970: when this device sent it, or when the server took it in.
    long long timestamp = 0;
    DeliveryState deliveryState = DeliveryState::Delivered;
    bool isRead = false;

    // The extension key under which a message keeps the nickname its sender gave in it (a
    // standard client's XEP-0172 nick): a name for the sender where nothing better is known.
    static constexpr const char* kCarriedNicknameKey = "carriedNickname";

    bool isOutgoing() const { return direction == Direction::Outgoing; }
    // The first body, or nullptr for a message without any.
    const MessageBody* firstBody() const { return bodies.empty() ? nullptr : &bodies.front(); }
    BodyKind kind() const { return bodies.empty() ? BodyKind::None : bodies.front().kind; }
};

// A group chat the account has joined: a room on the server's conference service named by the
// application server's group id.
struct ChatGroup {
    std::string groupId;
    std::string subject;
    bool isPublic = false;

    friend bool operator==(const ChatGroup&, const ChatGroup&) = default;
};

}  // namespace chat
