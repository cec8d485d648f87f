#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/chat/BuddyEntry.h"
#include "platform/chat/ChatError.h"
#include "platform/chat/Message.h"
#include "platform/core/Value.h"

namespace chat {

enum class ConnectionState { Disconnected, Connecting, Connected };

// What the chat service tells its observers, on the main thread. Every callback is optional:
// the defaults do nothing. The service holds observers weakly. Messages come as copies of what
// the store holds at that moment.
class ChatObserver {
  public:
    virtual ~ChatObserver() = default;

    // --- Account and connection ---
    // The account became logged in or logged out. A log-out the user did not ask for (the
    // account logged in elsewhere, the server refused it on reconnection) carries the reason.
    virtual void didLoginStateChange(bool /*loggedIn*/, const std::optional<ChatError>& /*reason*/) {}
    // The connection to the server went up or down (it comes back by itself while logged in).
    virtual void didConnectionStateChange(ConnectionState /*state*/) {}
    // The automatic login of start-up finished: login information, or the error that ended it.
    virtual void didAutoLogin(const core::Value& /*loginInfo*/, const std::optional<ChatError>& /*error*/) {}
    // The buddy list was fetched again or changed on the server.
    virtual void didUpdateBuddyList(const std::vector<BuddyEntry>& /*buddies*/) {}

    // --- Messages ---
    // A message arrived while connected (sent to this account, to a joined group, or by this
    // account from another device). Command messages come to didReceiveCommandMessage only.
    virtual void didReceiveMessage(const Message& /*message*/) {}
    virtual void didReceiveCommandMessage(const Message& /*message*/) {}
    // Catching up after a login or a reconnection: what arrived while this device was away,
    // stored already, in batches between the two calls.
    virtual void willReceiveOfflineMessages() {}
    virtual void didReceiveOfflineMessages(const std::vector<Message>& /*messages*/) {}
    virtual void didFinishReceivingOfflineMessages() {}
    // An outgoing message's delivery state changed: delivered (no error) or failed (with it).
    virtual void didSendMessage(const Message& /*message*/, const std::optional<ChatError>& /*error*/) {}
    // An attachment or thumbnail of the message was downloaded or failed to.
    virtual void didMessageAttachmentsStatusChanged(const Message& /*message*/,
                                                    const std::optional<ChatError>& /*error*/) {}
    // How far a download of the message's attachment has come, 0 to 1.
    virtual void didFetchMessageAttachment(const Message& /*message*/, double /*progress*/) {}
    // The total of unread messages may have changed.
    virtual void didUnreadMessagesCountChanged() {}
    // A message that arrived could not be kept (the device's storage is full, say): told once
    // until the store takes messages again. It is not lost: the service fetches it again from
    // the server once writing works.
    virtual void didFailToStoreMessages(const ChatError& /*error*/) {}

    // --- Groups ---
    virtual void didUpdateGroupList(const std::vector<ChatGroup>& /*groups*/,
                                    const std::optional<ChatError>& /*error*/) {}
    // The account is no longer in the group (it left, or the room sent it away: the reason).
    virtual void didLeaveGroup(const std::string& /*groupId*/, const std::optional<ChatError>& /*reason*/) {}
};

}  // namespace chat
