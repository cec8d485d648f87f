#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/CallMediaDescription.h"

namespace media {

class SecureAudioLink;

// The sound of one voice call over the network, always encrypted: Opus over SRTP with keys
// agreed by DTLS (the other side's certificate must match the fingerprint it announced), RTP
// and RTCP on one port, the path found by ICE among host, server-reflexive and relayed
// candidates. 16-bit mono samples at 48 kHz go in and come out. Every callback runs on the
// main thread; none after stop() or the session's end. The work is the call module's
// (GStreamer), opened by the first session.
class SecureAudioSession {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kOpusPayloadType = 111;  // what this side offers

    struct Settings {
        std::vector<IceServer> servers;
        // Only candidates relayed by a TURN server (as behind a symmetric NAT, or to keep the
        // machine's addresses from the other side).
        bool relayOnly = false;
    };
    struct Handlers {
        // A candidate found after the description was handed over, for the other side.
        std::function<void(const IceCandidate&)> candidate;
        // A path was found and the keys agreed with the certificate the other side named.
        std::function<void()> connected;
        std::function<void(const std::string& why)> failed;
        std::function<void(const int16_t* samples, std::size_t count)> heard;
    };
    // This side's description, with the candidates gathered so far; or nothing and why.
    using Described =
        std::function<void(std::optional<AudioDescription> description, const std::string& error)>;

    ~SecureAudioSession();
    SecureAudioSession(const SecureAudioSession&) = delete;
    SecureAudioSession& operator=(const SecureAudioSession&) = delete;

    // nullptr (and why) when the machine lacks what it takes (the call module, GStreamer's
    // WebRTC plug-ins).
    static std::unique_ptr<SecureAudioSession> create(Settings settings, Handlers handlers,
                                                      std::string* error);

    // The side that calls: its offer, then the other side's answer.
    void offer(Described done);
    bool acceptAnswer(const AudioDescription& answer, std::string* error);
    // The side that is called: its answer to an offer. An offer without Opus, a DTLS
    // fingerprint, rtcp-mux or ICE credentials is refused.
    void answer(const AudioDescription& offer, Described done);
    // A candidate the other side found later. Like those in a description, it goes to ICE
    // only when well formed and not on this machine's loopback (see mayProbe).
    void addRemoteCandidate(const IceCandidate& candidate);

    // A piece of this side's sound, once connected.
    void send(const int16_t* samples, std::size_t count);
    void stop();

    // Why a description from the other side cannot carry a call; "" when it can. A value that
    // is not of its kind (a line break in a fingerprint, a credential or the name) is refused.
    static std::string refusal(const AudioDescription& description);

  private:
    SecureAudioSession(std::unique_ptr<SecureAudioLink> link, std::vector<IceServer> servers);
    // The other side's description with only the candidates ICE may probe.
    AudioDescription probeable(const AudioDescription& description) const;

    std::unique_ptr<SecureAudioLink> link_;
    std::vector<IceServer> servers_;
};

}  // namespace media
