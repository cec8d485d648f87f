#pragma once

#include <QTemporaryDir>
#include <string>

namespace e2e {

// A private Prosody for the scenarios that chat, started by scripts/prosody-start in a
// temporary folder with the chat account "zel<id>" of every sample user, once per test binary,
// and stopped when the binary ends (or, should it crash, when its process is gone).
class ChatServerProcess {
  public:
    // The server, started on first use with the chat password and domain the app is configured
    // with; nullptr, with the reason in *error, when it cannot start.
    static ChatServerProcess* shared(const std::string& password, const std::string& domain,
                                     std::string* error);

    int port() const { return port_; }
    // Its folder, where scripts/prosody-start adds accounts (the sample server's hook for users
    // that register in a scenario).
    std::string folder() const { return dir_.path().toStdString(); }
    const std::string& password() const { return password_; }
    const std::string& domain() const { return domain_; }

    static std::string scriptsDir();
    void stop();
    ~ChatServerProcess();

  private:
    ChatServerProcess(std::string password, std::string domain);
    bool start(std::string* error);

    QTemporaryDir dir_;
    std::string password_;
    std::string domain_;
    int port_ = 0;
};

}  // namespace e2e
