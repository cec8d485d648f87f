#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/chat/XmlElement.h"
#include "platform/media/CallMediaDescription.h"

namespace chat {

// The one audio content of a call's Jingle session (XEP-0166): RTP audio (XEP-0167), its
// ICE-UDP transport (XEP-0176) and the DTLS fingerprint in it (XEP-0320), read into and
// written from the media layer's description.
struct JingleRtpContent {
    static constexpr const char* kJingleNs = "urn:xmpp:jingle:1";
    static constexpr const char* kRtpNs = "urn:xmpp:jingle:apps:rtp:1";
    static constexpr const char* kIceNs = "urn:xmpp:jingle:transports:ice-udp:1";
    static constexpr const char* kDtlsNs = "urn:xmpp:jingle:apps:dtls:0";

    std::string creator = "initiator";
    std::string name;  // as the offer named it
    std::string senders = "both";
    media::AudioDescription audio;

    // The first content of a Jingle element with an RTP audio description and an ICE-UDP
    // transport; nothing (and why) when there is none.
    static std::optional<JingleRtpContent> read(const XmlElement& jingle, std::string* error);
    // The <content> element.
    XmlElement element() const;
    // A <content> carrying only candidates, for transport-info.
    XmlElement candidatesElement(const std::vector<media::IceCandidate>& candidates) const;
    // The candidates of the content of that name in a Jingle element, in as many <content>
    // elements as it has (transport-info, or those added to a session-initiate).
    static std::vector<media::IceCandidate> candidatesIn(const XmlElement& jingle, const std::string& name);
};

}  // namespace chat
