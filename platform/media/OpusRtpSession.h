#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

// The sound of one voice call over the network: 16-bit mono samples at 48 kHz, sent as Opus
// over RTP (payload type 111) from one UDP socket to the other side's address, and what comes
// back on that socket decoded again. Runs on GStreamer's threads; what is heard is handed over
// on the main thread.
class OpusRtpSession {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kPayloadType = 111;
    using Heard = std::function<void(const int16_t* samples, std::size_t count)>;
    using Failed = std::function<void(const std::string& why)>;

    ~OpusRtpSession();
    OpusRtpSession(const OpusRtpSession&) = delete;
    OpusRtpSession& operator=(const OpusRtpSession&) = delete;

    // A socket on a free port of every local address; nullptr (and why) when there is none.
    static std::unique_ptr<OpusRtpSession> open(std::string* error);
    int localPort() const;
    // The machine's IPv4 addresses that others may reach, loopback last.
    static std::vector<std::string> localAddresses();

    // Starts sending to the other side and listening; false (and why) when it cannot.
    bool start(const std::string& host, int port, Heard heard, Failed failed, std::string* error);
    // A piece of this side's sound.
    void send(const int16_t* samples, std::size_t count);
    void stop();

  private:
    struct Impl;
    explicit OpusRtpSession(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

}  // namespace media
