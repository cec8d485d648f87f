#pragma once

#include <string>
#include <vector>

#include "tests/support/calls/LoopbackCapture.h"

namespace testcalls {

// What a capture shows of a call's media, told apart by their first byte (RFC 7983), what
// went through a TURN server unwrapped first.
struct MediaTraffic {
    int stun = 0;
    int dtlsHandshakes = 0;  // DTLS records of the handshake
    int relayed = 0;         // datagrams carried inside TURN (channel data or indications)
    // The payloads of RTP packets of the payload type asked for.
    std::vector<std::string> rtpPayloads;
};
MediaTraffic analyse(const std::vector<UdpPacket>& packets, int payloadType);

// How much of the sound the payloads make, decoded as plain Opus, is a tone of that
// frequency: near 1 for the tone sent in the clear, near 0 for what is not Opus of it
// (encrypted payloads, or nothing that decodes).
double opusToneShare(const std::vector<std::string>& payloads, double frequency);
// Below this share the payloads carry no tone in the clear. Encrypted bytes decoded as Opus make
// noise that now and then puts several percent of its power near any frequency (0.07 was seen);
// the tone sent in the clear gives more than half.
constexpr double kNoToneShare = 0.25;

// RTP packets of plain Opus of a tone, as an unencrypted call would send them (for checking
// the check).
std::vector<std::string> plainOpusPayloads(double frequency, double seconds);

}  // namespace testcalls
