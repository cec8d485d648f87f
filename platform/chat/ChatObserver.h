#pragma once

#include <optional>
#include <vector>

#include "platform/chat/BuddyEntry.h"
#include "platform/chat/ChatError.h"
#include "platform/core/Value.h"

namespace chat {

enum class ConnectionState { Disconnected, Connecting, Connected };

// What the chat service tells its observers, on the main thread. Every callback is optional:
// the defaults do nothing. The service holds observers weakly.
class ChatObserver {
  public:
    virtual ~ChatObserver() = default;

    // The account became logged in or logged out. A log-out the user did not ask for (the
    // account logged in elsewhere, the server refused it on reconnection) carries the reason.
    virtual void didLoginStateChange(bool /*loggedIn*/, const std::optional<ChatError>& /*reason*/) {}
    // The connection to the server went up or down (it comes back by itself while logged in).
    virtual void didConnectionStateChange(ConnectionState /*state*/) {}
    // The automatic login of start-up finished: login information, or the error that ended it.
    virtual void didAutoLogin(const core::Value& /*loginInfo*/, const std::optional<ChatError>& /*error*/) {}
    // The buddy list was fetched again or changed on the server.
    virtual void didUpdateBuddyList(const std::vector<BuddyEntry>& /*buddies*/) {}
};

}  // namespace chat
