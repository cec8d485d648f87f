#pragma once

#include <memory>

#include "platform/chat/CallObserver.h"

// Shows the voice-call screen over whatever the key window shows when someone calls: the one
// way the app opens that screen. Observes the installed call service while it lives.
class IncomingCallPresenter : public chat::CallObserver {
  public:
    // Starts observing the installed call service (nothing when none is installed).
    static std::shared_ptr<IncomingCallPresenter> start();
    void didReceiveCall(const chat::CallSession& session) override;
};
