#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <string>

namespace testsupport {

// A session bus of the test's own: a dbus-daemon listening in a temporary folder, stopped when
// this goes. Whatever a test connects to it (a notification listener, the app under test
// through DBUS_SESSION_BUS_ADDRESS) meets nobody else's bus.
class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The bus's address (for DBUS_SESSION_BUS_ADDRESS); empty when the daemon did not start.
    const std::string& address() const { return address_; }
    // Why it did not start.
    const std::string& problem() const { return problem_; }

  private:
    QTemporaryDir folder_;
    QProcess daemon_;
    std::string address_;
    std::string problem_;
};

}  // namespace testsupport
