#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/media/CallMediaDescription.h"

namespace media {

// What a call takes from the other side goes into a session description line by line: each
// value is checked here before it gets there, so none can end a line early or add one.

// A numeric IPv4 (dotted quad) or IPv6 address, nothing else (no names, no zone).
bool isIpAddress(const std::string& text);
// This machine's loopback: 127.0.0.0/8, ::1 (and "localhost", as a server's host may be named).
bool isLoopbackAddress(const std::string& host);

// An SDP token (RFC 8866): visible ASCII without the separators, 1 to maxLength characters.
bool isSdpToken(std::string_view text, std::size_t maxLength = 64);
// ICE credentials (RFC 8839 ice-char: letters, digits, "+" and "/"), 4 to 256 characters.
bool isIceCredential(std::string_view text);
// A certificate fingerprint: pairs of hex digits joined by ":".
bool isFingerprint(std::string_view text);

// A candidate whose every field is of its kind: a foundation of ice-chars, component 1 to 256,
// UDP or TCP, an IP address, a port in range, a known type, a related address that is an IP
// address (or none).
bool isWellFormedCandidate(const IceCandidate& candidate);

// Whether a candidate from the other side may go to ICE: an address on this machine's loopback
// is someone else's only when it is a relayed one of a TURN server on loopback the chat server
// named (a test on one machine); any other loopback candidate would have this side probe its
// own ports.
bool mayProbe(const IceCandidate& candidate, const std::vector<IceServer>& servers);

}  // namespace media
