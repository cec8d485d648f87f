#pragma once

#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/chat/ChatServerConfig.h"

namespace chattest {

// A Prosody of the test binary's own, started by scripts/prosody-start in a temporary folder
// with the accounts the tests use, and stopped when the binary ends.
class PrivateProsody {
  public:
    static constexpr const char* kPassword = "TST12345678";

    // The server, started on first use; nullptr (and a failed test) when it cannot start.
    static PrivateProsody* shared();
    // Before the first shared(): the server starts with a TURN server beside it, whose STUN
    // and TURN services it hands out (for calls).
    static void withTurn() { turn_ = true; }
    // The TURN server's port, 0 without one.
    int turnPort() const;
    // A server of a test's own, started with prosody-start's environment variables given
    // (CHAT_STANZA_LIMIT...); nullptr (and a failed test) when it cannot start.
    static std::unique_ptr<PrivateProsody> startWith(const std::map<std::string, std::string>& environment);

    // A configuration that reaches it over STARTTLS, trusting its certificate.
    chat::ChatServerConfig config() const;
    void stop();
    bool start();
    // Stops or resumes the server process without closing its connections: a server that is
    // there but does not answer.
    bool freeze();
    bool thaw();
    // Makes the group's room (or changes its members) as the application server's side does.
    bool makeGroup(const std::string& groupId, const std::vector<std::string>& accounts,
                   const std::string& name = "");
    int port() const { return port_; }
    std::string domain() const { return "localhost"; }
    std::string certificateFile() const;

    ~PrivateProsody();

    // An account created on the server that no test of this binary used yet.
    static std::string freshAccount();
    static constexpr int kAccounts = 60;

  private:
    PrivateProsody() = default;
    QTemporaryDir dir_;
    std::map<std::string, std::string> environment_;
    int port_ = 0;
    bool running_ = false;
    static inline bool turn_ = false;
};

// Account names created on the server: "zel1" to "zel60" (the fresh ones count down from the top).
std::string account(int n);

}  // namespace chattest
