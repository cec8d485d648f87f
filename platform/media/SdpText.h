#pragma once

#include <optional>
#include <string>

#include "platform/media/CallMediaDescription.h"

namespace media {

// A call's audio description as session description text (RFC 8866, with the WebRTC
// attributes: ICE, DTLS fingerprint and setup, rtcp-mux), one media section whose mid is the
// description's name.
std::string sdpOf(const AudioDescription& description);

// The first audio section of a session description; nothing (and why) when there is none or it
// lacks what a call needs (ICE credentials, a fingerprint).
std::optional<AudioDescription> audioDescriptionOfSdp(const std::string& sdp, std::string* error);

// An ICE candidate as the "candidate:" attribute writes it (without "a="), and back.
std::string candidateAttribute(const IceCandidate& candidate);
std::optional<IceCandidate> candidateOfAttribute(const std::string& attribute);

}  // namespace media
