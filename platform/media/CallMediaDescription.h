#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace media {

// What the two sides of a call tell each other about its sound: the codecs, where the
// packets may go and the key of the encryption. The signalling (Jingle, SDP) is written from
// and read into these.

// One RTP payload type: an id the offer gives and both sides then use, a codec, its clock.
struct RtpPayloadType {
    int id = -1;
    std::string name;  // "opus"
    int clockRate = 0;
    int channels = 1;
    std::vector<std::pair<std::string, std::string>> parameters;  // fmtp, e.g. useinbandfec=1

    bool isOpus() const;
};

// One ICE candidate (RFC 8445): an address where the side may be reached.
struct IceCandidate {
    std::string foundation;
    int component = 1;
    std::string protocol = "udp";
    std::uint32_t priority = 0;
    std::string ip;
    int port = 0;
    std::string type;  // host, srflx, prflx, relay
    std::string relatedAddress;
    int relatedPort = 0;
    int generation = 0;

    bool operator==(const IceCandidate&) const = default;
};

// One side's description of the call's audio stream.
struct AudioDescription {
    std::string name;  // the content's name, as the offer gave it
    std::vector<RtpPayloadType> payloadTypes;
    bool rtcpMux = false;
    std::string iceUfrag;
    std::string icePwd;
    // DTLS: the hash of this side's certificate and the role it takes in the handshake.
    std::string fingerprintHash;  // "sha-256"
    std::string fingerprint;      // "AB:CD:..."
    std::string setup;            // actpass, active, passive
    std::vector<IceCandidate> candidates;

    // The Opus payload type it lists first, or nullptr.
    const RtpPayloadType* opus() const;
};

// A STUN or TURN server that helps a call through address translation.
struct IceServer {
    enum class Kind { Stun, Turn };
    Kind kind = Kind::Stun;
    std::string host;
    int port = 3478;
    std::string username;  // TURN only
    std::string password;
};

}  // namespace media
