#pragma once

#include <QTemporaryDir>
#include <atomic>
#include <string>
#include <thread>

namespace testcalls {

// Stands where the sound server (PulseAudio) would be: a Unix socket that counts the clients
// that connect and turns them away. A process given PULSE_SERVER=address() reaches it the
// moment it opens the sound system.
class SoundServerStandIn {
  public:
    SoundServerStandIn();
    ~SoundServerStandIn();
    bool listening() const { return socket_ >= 0; }
    // "unix:PATH", for PULSE_SERVER.
    std::string address() const;
    int connections() const { return connections_; }

  private:
    QTemporaryDir dir_;
    int socket_ = -1;
    std::atomic<bool> running_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace testcalls
