#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/media/CallMediaDescription.h"

namespace testcalls {

// A TURN server (coturn) of the test binary's own on loopback, started by scripts/turn-start
// in a temporary folder and stopped when the binary ends (or its watcher sees it gone).
class PrivateTurnServer {
  public:
    // The server, started on first use; nullptr (and a failed test) when it cannot start.
    static PrivateTurnServer* shared();
    ~PrivateTurnServer();

    int port() const { return port_; }
    // Its STUN service, and its TURN service with an account of the REST scheme made from the
    // shared secret, as a chat server would hand them out.
    media::IceServer stun() const;
    media::IceServer turn() const;

  private:
    PrivateTurnServer() = default;
    bool start();
    QTemporaryDir dir_;
    int port_ = 0;
    std::string secret_;
};

}  // namespace testcalls
