#pragma once

#include <string>
#include <vector>

#include "platform/chat/XmlElement.h"
#include "platform/media/CallMediaDescription.h"

namespace chat {

// The STUN and TURN servers a chat server hands out to its clients (External Service
// Discovery, XEP-0215), with the time-limited TURN accounts it makes for them.
namespace ExternalServices {

constexpr const char* kNs = "urn:xmpp:extdisco:2";

// The request to the server's domain.
XmlElement request(const std::string& domain);
// The UDP STUN and TURN servers of its answer; what the media layer cannot use (TURN over
// TLS or TCP, a TURN server without an account, anything malformed) is left out.
std::vector<media::IceServer> iceServersOf(const XmlElement& answer);

}  // namespace ExternalServices

}  // namespace chat
