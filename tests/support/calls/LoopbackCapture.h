#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testcalls {

// One UDP datagram seen on the loopback interface.
struct UdpPacket {
    int sourcePort = 0;
    int destinationPort = 0;
    std::string payload;
};

// Records the UDP datagrams that cross the loopback interface while it runs, each once, as a
// packet capture would: through a raw packet socket, so it takes the right to capture
// (CAP_NET_RAW, as root has).
class LoopbackCapture {
  public:
    ~LoopbackCapture();
    // False (and why) when the machine does not let this process capture.
    bool start(std::string* error);
    void stop();
    // What was seen so far, between any of these ports (either end).
    std::vector<UdpPacket> packets(const std::vector<int>& ports) const;

  private:
    void run();
    int socket_ = -1;
    std::atomic<bool> running_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    std::vector<UdpPacket> packets_;
};

// The UDP ports this process has sockets on (IPv4 and IPv6): where a call's media of two
// installations in one test goes from and to.
std::vector<int> ownUdpPorts();

}  // namespace testcalls
