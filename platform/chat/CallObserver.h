#pragma once

#include <optional>

#include "platform/chat/CallSession.h"
#include "platform/chat/ChatError.h"

namespace chat {

// What the call service tells its observers, on the main thread. Both callbacks are optional.
class CallObserver {
  public:
    virtual ~CallObserver() = default;
    // Someone calls this account; the call rings until it is accepted or ended.
    virtual void didReceiveCall(const CallSession& /*session*/) {}
    // A call's status changed, with the reason; an error when it failed (its status is then
    // disconnected).
    virtual void didCallStatusChange(const CallSession& /*session*/, CallReason /*reason*/,
                                     const std::optional<ChatError>& /*error*/) {}
};

}  // namespace chat
