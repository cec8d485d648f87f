/*
 * Translates between the Jingle XML of an audio call and the media layer's description of it.
 * read() takes an offer or answer apart and element() writes one; candidatesElement() and
 * candidatesIn() do the same for candidates sent on their own, tied to the call's content by its
 * name. Both reading paths share one candidate parser, which leaves out unusable candidates
 * without failing the rest, and both writing paths share one candidate writer.
 */
#include "platform/chat/JingleRtpContent.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <random>

#include "platform/media/IceChecks.h"

namespace chat {

namespace {

// True only when the whole text is one number that fits the type. Text that does not start with a
// number leaves the value alone, but "12x" answers false after storing 12, so a caller that goes
// on after false must set its own fallback.
template <typename Number>
bool readNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && at == end;
}

// A candidate only when every field is of its kind: what it carries goes into a session
// description line, and to ICE as an address to probe.
std::optional<media::IceCandidate> candidateOf(const XmlElement& element) {
    media::IceCandidate c;
    c.foundation = element.attribute("foundation");
    c.protocol = element.attribute("protocol");
    // Lowercased before the check below, so "UDP" and "udp" are treated alike. The lambda takes
    // unsigned char because std::tolower is undefined for negative values.
    std::transform(c.protocol.begin(), c.protocol.end(), c.protocol.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    c.ip = element.attribute("ip");
    c.type = element.attribute("type");
    c.relatedAddress = element.attribute("rel-addr");
    if (!readNumber(element.attribute("component"), c.component) ||
        !readNumber(element.attribute("priority"), c.priority) ||
        !readNumber(element.attribute("port"), c.port))
        return std::nullopt;
    // A related address is of use only with its port. When the port is unreadable the address is
    // dropped and the candidate itself stays.
    if (!c.relatedAddress.empty() && !readNumber(element.attribute("rel-port"), c.relatedPort))
        c.relatedAddress.clear();
    // The generation is optional, so the result is ignored and a candidate without one keeps the
    // default.
    readNumber(element.attribute("generation"), c.generation);
    if (!media::isWellFormedCandidate(c)) return std::nullopt;
    return c;
}

// A candidate's id: unique within the session.
std::string candidateId() {
    // Seeded once, on the first call. Twelve characters out of 36 make a repeat within a session
    // very unlikely. The id is made while writing, so the same candidate written twice carries two
    // different ids.
    static std::mt19937_64 random{std::random_device{}()};
    static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string id;
    for (int i = 0; i < 12; ++i) id += digits[random() % 36];
    return id;
}

XmlElement candidateElement(const media::IceCandidate& c) {
    XmlElement element("candidate", JingleRtpContent::kIceNs);
    element.setAttribute("component", std::to_string(c.component))
        .setAttribute("foundation", c.foundation)
        .setAttribute("generation", std::to_string(c.generation))
        .setAttribute("id", candidateId())
        .setAttribute("ip", c.ip)
        .setAttribute("network", "0")
        .setAttribute("port", std::to_string(c.port))
        .setAttribute("priority", std::to_string(c.priority))
        .setAttribute("protocol", c.protocol)
        .setAttribute("type", c.type);
    // Both attributes are written or neither, matching how candidateOf reads them.
    if (!c.relatedAddress.empty())
        element.setAttribute("rel-addr", c.relatedAddress)
            .setAttribute("rel-port", std::to_string(c.relatedPort));
    return element;
}

// Appends to the list, so candidates from several transports can be gathered in one.
void readCandidates(const XmlElement& transport, std::vector<media::IceCandidate>& into) {
    for (const auto& child : transport.children()) {
        if (!child.is("candidate", JingleRtpContent::kIceNs)) continue;
        if (auto candidate = candidateOf(child)) into.push_back(*candidate);
    }
}

}  // namespace

// Uses the first content that has an audio description and an ICE-UDP transport, and passes over
// others such as video. Once that content is chosen, a missing name fails the whole read; later
// contents are not tried.
std::optional<JingleRtpContent> JingleRtpContent::read(const XmlElement& jingle, std::string* error) {
    for (const auto& content : jingle.children()) {
        if (!content.is("content", kJingleNs)) continue;
        const XmlElement* description = content.child("description", kRtpNs);
        const XmlElement* transport = content.child("transport", kIceNs);
        if (!description || description->attribute("media") != "audio" || !transport) continue;
        JingleRtpContent out;
        out.name = content.attribute("name");
        // An absent creator or senders leaves the default of JingleRtpContent in place.
        if (!content.attribute("creator").empty()) out.creator = content.attribute("creator");
        if (!content.attribute("senders").empty()) out.senders = content.attribute("senders");
        auto& audio = out.audio;
        audio.name = out.name;
        for (const auto& child : description->children()) {
            if (child.is("rtcp-mux", kRtpNs)) audio.rtcpMux = true;
            if (!child.is("payload-type", kRtpNs)) continue;
            media::RtpPayloadType type;
            type.name = child.attribute("name");
            // RTP carries the payload type in seven bits, hence 0 to 127. A bad id drops only this
            // codec.
            if (!readNumber(child.attribute("id"), type.id) || type.id < 0 || type.id > 127) continue;
            // The fallbacks overwrite whatever a half-read number left behind: channels "2x" ends
            // as 1, not 2.
            if (!readNumber(child.attribute("clockrate"), type.clockRate)) type.clockRate = 0;
            if (!readNumber(child.attribute("channels"), type.channels)) type.channels = 1;
            // Parameters are matched by local name alone, whatever their namespace. One without a
            // name is dropped, one with an empty value is kept.
            for (const auto& parameter : child.children())
                if (parameter.name() == "parameter" && !parameter.attribute("name").empty())
                    type.parameters.emplace_back(parameter.attribute("name"), parameter.attribute("value"));
            audio.payloadTypes.push_back(std::move(type));
        }
        audio.iceUfrag = transport->attribute("ufrag");
        audio.icePwd = transport->attribute("pwd");
        if (const XmlElement* fingerprint = transport->child("fingerprint", kDtlsNs)) {
            audio.fingerprintHash = fingerprint->attribute("hash");
            audio.fingerprint = fingerprint->text();
            audio.setup = fingerprint->attribute("setup");
        }
        readCandidates(*transport, audio.candidates);
        // The name is what candidatesIn() later matches candidates against, so a content without
        // one could not be followed up.
        if (out.name.empty()) {
            if (error) *error = "The call's content has no name.";
            return std::nullopt;
        }
        return out;
    }
    if (error) *error = "The call offers no RTP audio over ICE-UDP.";
    return std::nullopt;
}

// Each child is completed before its next sibling is added, so no reference returned by addChild
// is used after its parent has gained another child. Keep that order when adding elements.
XmlElement JingleRtpContent::element() const {
    XmlElement content("content", kJingleNs);
    content.setAttribute("creator", creator).setAttribute("name", name).setAttribute("senders", senders);
    XmlElement& description = content.addChild(XmlElement("description", kRtpNs));
    description.setAttribute("media", "audio");
    for (const auto& type : audio.payloadTypes) {
        XmlElement& element = description.addChild(XmlElement("payload-type", kRtpNs));
        element.setAttribute("id", std::to_string(type.id))
            .setAttribute("name", type.name)
            .setAttribute("clockrate", std::to_string(type.clockRate));
        // One channel is left unsaid, since read() takes a missing attribute as 1.
        if (type.channels > 1) element.setAttribute("channels", std::to_string(type.channels));
        for (const auto& [key, value] : type.parameters)
            element.addChild(XmlElement("parameter", kRtpNs))
                .setAttribute("name", key)
                .setAttribute("value", value);
    }
    if (audio.rtcpMux) description.addChild(XmlElement("rtcp-mux", kRtpNs));
    XmlElement& transport = content.addChild(XmlElement("transport", kIceNs));
    transport.setAttribute("ufrag", audio.iceUfrag).setAttribute("pwd", audio.icePwd);
    XmlElement& fingerprint = transport.addChild(XmlElement("fingerprint", kDtlsNs));
    fingerprint.setAttribute("hash", audio.fingerprintHash).setAttribute("setup", audio.setup);
    fingerprint.setText(audio.fingerprint);
    for (const auto& candidate : audio.candidates) transport.addChild(candidateElement(candidate));
    return content;
}

// Carries the ICE credentials with the candidates but no description, so read() would refuse it;
// candidatesIn() is its counterpart.
XmlElement JingleRtpContent::candidatesElement(const std::vector<media::IceCandidate>& candidates) const {
    XmlElement content("content", kJingleNs);
    content.setAttribute("creator", creator).setAttribute("name", name);
    XmlElement& transport = content.addChild(XmlElement("transport", kIceNs));
    transport.setAttribute("ufrag", audio.iceUfrag).setAttribute("pwd", audio.icePwd);
    for (const auto& candidate : candidates) transport.addChild(candidateElement(candidate));
    return content;
}

// Gathers from every content of that name and needs no description. The result is empty both when
// no content matches and when none of its candidates is usable.
std::vector<media::IceCandidate> JingleRtpContent::candidatesIn(const XmlElement& jingle,
                                                                const std::string& name) {
    std::vector<media::IceCandidate> out;
    for (const auto& content : jingle.children()) {
        if (!content.is("content", kJingleNs) || content.attribute("name") != name) continue;
        if (const XmlElement* transport = content.child("transport", kIceNs)) readCandidates(*transport, out);
    }
    return out;
}

}  // namespace chat
