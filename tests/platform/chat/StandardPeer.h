#pragma once

#include <QProcess>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "tests/support/EventLoop.h"

namespace chattest {

class PrivateProsody;

// A standard XMPP client (slixmpp, interop/peer.py) logged in to the private Prosody, driven
// by the test: commands go to it as JSON lines, what it sees and does comes back the same way.
class StandardPeer {
  public:
    // A server on loopback it logs in to over STARTTLS, trusting the certificate.
    struct Server {
        int port = 0;
        std::string domain;
        std::string password;
        std::string certificateFile;
    };

    // Logs `account` in with a connection named `resource`; ready() says whether it got there.
    StandardPeer(PrivateProsody& server, const std::string& account, const std::string& resource = "peer");
    StandardPeer(const Server& server, const std::string& account, const std::string& resource = "peer");
    ~StandardPeer();

    bool ready() const { return ready_; }
    const std::string& account() const { return account_; }
    // The full address of its connection.
    const std::string& jid() const { return jid_; }

    void command(const core::Value& command);
    // Waits until a line that `matches` has come (also one that came before the call, unless
    // it was taken by an earlier wait); answers it, or nothing after the time limit.
    std::optional<core::Value> waitFor(const std::function<bool(const core::Value&)>& matches,
                                       int timeoutMs = testsupport::kWaitLimitMs);
    // Every line so far that `matches`.
    std::vector<core::Value> all(const std::function<bool(const core::Value&)>& matches) const;
    // Every line it wrote and its standard error so far, for a failure message.
    std::string transcript();

  private:
    void read();

    QProcess process_;
    QByteArray pending_;
    std::vector<core::Value> lines_;
    std::vector<bool> taken_;
    std::string account_;
    std::string jid_;
    bool ready_ = false;
};

// A matcher of lines by their "event" and, optionally, one more member's text.
std::function<bool(const core::Value&)> event(const std::string& name, const std::string& key = {},
                                              const std::string& value = {});

}  // namespace chattest
