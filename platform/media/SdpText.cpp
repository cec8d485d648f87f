/*
 * Turns an audio description into SDP text and reads one back, line by line. The candidate
 * functions do the same for a single ICE candidate and serve both directions, so a candidate has
 * one form whether it stands in a description or travels alone. Reading is lenient with lines it
 * does not know or cannot parse, which it skips, and strict about an audio section, a fingerprint
 * and ICE credentials, without which it fails. Opus and rtcp-mux are not demanded here, so a
 * caller that needs them must check the result.
 */
#include "platform/media/SdpText.h"

#include "platform/media/IceChecks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

namespace media {

namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Succeeds only when the whole text is one number in the range of the type: "12" passes, while
// "12x", "+12", " 12" and an empty text fail.
template <typename Number>
bool readNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

std::string lower(std::string text) {
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The pointer leads into the description's own vector, so it holds only until payloadTypes grows.
// With duplicate ids the first entry is the one found.
RtpPayloadType* payloadById(AudioDescription& description, int id) {
    for (auto& type : description.payloadTypes)
        if (type.id == id) return &type;
    return nullptr;
}

}  // namespace

bool RtpPayloadType::isOpus() const {
    return lower(name) == "opus" && clockRate == 48000;
}

const RtpPayloadType* AudioDescription::opus() const {
    for (const auto& type : payloadTypes)
        if (type.isOpus()) return &type;
    return nullptr;
}

std::string candidateAttribute(const IceCandidate& c) {
    std::ostringstream out;
    out << "candidate:" << c.foundation << ' ' << c.component << ' ' << lower(c.protocol) << ' ' << c.priority
        << ' ' << c.ip << ' ' << c.port << " typ " << c.type;
    // The related address and port go out as a pair or not at all; an empty address marks a
    // candidate without them.
    if (!c.relatedAddress.empty()) out << " raddr " << c.relatedAddress << " rport " << c.relatedPort;
    out << " generation " << c.generation;
    return out.str();
}

// Takes the attribute with or without "a=". The fixed part is eight words: in "candidate:1 1 udp
// 100 ADDRESS 5000 typ host" the foundation is word 0, the port word 5, the literal "typ" word 6
// and the type word 7. A bad number, a port outside 1 to 65535, an address that isIpAddress
// rejects or a foundation over 32 characters refuses the whole candidate.
std::optional<IceCandidate> candidateOfAttribute(const std::string& attribute) {
    std::string text = attribute;
    if (text.rfind("a=", 0) == 0) text.erase(0, 2);
    if (text.rfind("candidate:", 0) != 0) return std::nullopt;
    auto parts = words(text.substr(10));
    if (parts.size() < 8 || parts[6] != "typ") return std::nullopt;
    IceCandidate c;
    c.foundation = parts[0];
    c.protocol = lower(parts[2]);
    c.ip = parts[4];
    c.type = parts[7];
    if (!readNumber(parts[1], c.component) || !readNumber(parts[3], c.priority) ||
        !readNumber(parts[5], c.port) || c.port <= 0 || c.port > 65535 || !isIpAddress(c.ip) ||
        c.foundation.empty() || c.foundation.size() > 32)
        return std::nullopt;
    // What follows comes in key and value pairs. Unknown keys are stepped over, a last word
    // without a partner is ignored, and a bad related address is left out without refusing the
    // candidate.
    for (std::size_t i = 8; i + 1 < parts.size(); i += 2) {
        const auto& key = parts[i];
        const auto& value = parts[i + 1];
        if (key == "raddr" && isIpAddress(value)) c.relatedAddress = value;
        if (key == "rport") readNumber(value, c.relatedPort);
        if (key == "generation") readNumber(value, c.generation);
    }
    return c;
}

// Values are written as they stand, so none may hold a line break, which would begin a new SDP
// line. Port 9 and the zero address are the usual placeholders when ICE is used; the real
// addresses are in the candidate lines.
std::string sdpOf(const AudioDescription& d) {
    std::ostringstream out;
    out << "v=0\r\n"
        << "o=- 1 0 IN IP4 0.0.0.0\r\n"
        << "s=-\r\n"
        << "t=0 0\r\n"
        << "a=group:BUNDLE " << d.name << "\r\n"
        << "m=audio 9 UDP/TLS/RTP/SAVPF";
    // The ids on the media line come first, in the order of payloadTypes; the rtpmap and fmtp
    // lines further down refer back to them.
    for (const auto& type : d.payloadTypes) out << ' ' << type.id;
    out << "\r\n"
        << "c=IN IP4 0.0.0.0\r\n"
        << "a=mid:" << d.name << "\r\n"
        << "a=sendrecv\r\n"
        << "a=ice-ufrag:" << d.iceUfrag << "\r\n"
        << "a=ice-pwd:" << d.icePwd << "\r\n"
        << "a=fingerprint:" << d.fingerprintHash << ' ' << d.fingerprint << "\r\n"
        << "a=setup:" << d.setup << "\r\n";
    if (d.rtcpMux) out << "a=rtcp-mux\r\n";
    for (const auto& type : d.payloadTypes) {
        out << "a=rtpmap:" << type.id << ' ' << type.name << '/' << type.clockRate;
        // One channel is the default in SDP and is left out: a type with two channels gives
        // "opus/48000/2", one with a single channel "opus/48000".
        if (type.channels > 1) out << '/' << type.channels;
        out << "\r\n";
        if (!type.parameters.empty()) {
            out << "a=fmtp:" << type.id << ' ';
            for (std::size_t i = 0; i < type.parameters.size(); ++i)
                out << (i ? ";" : "") << type.parameters[i].first << '=' << type.parameters[i].second;
            out << "\r\n";
        }
    }
    for (const auto& candidate : d.candidates) out << "a=" << candidateAttribute(candidate) << "\r\n";
    return out.str();
}

// Collects values in one pass and settles the fallbacks after it, since a media value must win
// over a session one. The error pointer may be null, and it is left untouched on success.
std::optional<AudioDescription> audioDescriptionOfSdp(const std::string& sdp, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<AudioDescription> {
        if (error) *error = why;
        return std::nullopt;
    };
    AudioDescription d;
    // Session-level values hold for every media section unless it gives its own.
    std::string ufrag, pwd, fingerprint, setup;
    bool inAudio = false, seenAudio = false;
    std::istringstream in(sdp);
    for (std::string line; std::getline(in, line);) {
        // Lines may end in CRLF or in a bare LF; getline removes only the LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 2 || line[1] != '=') continue;
        const char kind = line[0];
        const std::string value = line.substr(2);
        if (kind == 'm') {
            // The first audio section is the one used, so the next media line after it ends the
            // reading.
            if (seenAudio) break;
            inAudio = value.rfind("audio ", 0) == 0;
            seenAudio = inAudio;
            if (inAudio) {
                auto parts = words(value);
                // The first three words are the media kind, the port and the protocol: "audio 9
                // UDP/TLS/RTP/SAVPF 111 0" yields the ids 111 and 0. Their names and rates are
                // filled in later by the rtpmap lines.
                for (std::size_t i = 3; i < parts.size(); ++i) {
                    RtpPayloadType type;
                    if (readNumber(parts[i], type.id)) d.payloadTypes.push_back(type);
                }
            }
            continue;
        }
        if (kind != 'a' || (seenAudio && !inAudio)) continue;
        const auto colon = value.find(':');
        const std::string name = value.substr(0, colon);
        const std::string rest = colon == std::string::npos ? "" : value.substr(colon + 1);
        if (name == "ice-ufrag") (inAudio ? d.iceUfrag : ufrag) = rest;
        if (name == "ice-pwd") (inAudio ? d.icePwd : pwd) = rest;
        if (name == "fingerprint") (inAudio ? d.fingerprint : fingerprint) = rest;
        if (name == "setup") (inAudio ? d.setup : setup) = rest;
        if (!inAudio) continue;
        if (name == "mid") d.name = rest;
        if (name == "rtcp-mux") d.rtcpMux = true;
        if (name == "candidate") {
            // The whole value goes in, since the parser expects the "candidate:" prefix. A
            // malformed candidate is dropped and the rest of the description still counts.
            if (auto candidate = candidateOfAttribute(value)) d.candidates.push_back(*candidate);
        }
        if (name == "rtpmap" || name == "fmtp") {
            const auto space = rest.find(' ');
            int id = -1;
            // An rtpmap or fmtp line counts only for an id already declared on the media line; for
            // another id it is skipped.
            RtpPayloadType* type = readNumber(rest.substr(0, space), id) ? payloadById(d, id) : nullptr;
            if (!type || space == std::string::npos) continue;
            const std::string spec = rest.substr(space + 1);
            if (name == "rtpmap") {
                // "opus/48000/2" splits into name, clock rate and channels. Without a third part
                // the channel count keeps its default.
                std::istringstream parts(spec);
                std::string encoding, clock, channels;
                std::getline(parts, encoding, '/');
                std::getline(parts, clock, '/');
                std::getline(parts, channels, '/');
                type->name = lower(encoding);
                readNumber(clock, type->clockRate);
                if (!channels.empty()) readNumber(channels, type->channels);
            } else {
                std::istringstream parts(spec);
                for (std::string pair; std::getline(parts, pair, ';');) {
                    // Removes the space after a semicolon, so "minptime=10; useinbandfec=1" gives
                    // clean names. A piece without "=" or with nothing before it is dropped.
                    pair.erase(0, pair.find_first_not_of(' '));
                    const auto equals = pair.find('=');
                    if (equals != std::string::npos && equals > 0)
                        type->parameters.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
                }
            }
        }
    }
    if (!seenAudio) return fail("no audio section");
    if (d.iceUfrag.empty()) d.iceUfrag = ufrag;
    if (d.icePwd.empty()) d.icePwd = pwd;
    if (d.fingerprint.empty()) d.fingerprint = fingerprint;
    if (d.setup.empty()) d.setup = setup;
    // Until here the fingerprint holds the hash name and the digest together, as in "sha-256
    // AB:CD". The hash must be cut off first, because the next assignment overwrites the text it
    // is read from.
    const auto space = d.fingerprint.find(' ');
    if (space == std::string::npos) return fail("no DTLS fingerprint");
    d.fingerprintHash = lower(d.fingerprint.substr(0, space));
    d.fingerprint = d.fingerprint.substr(space + 1);
    if (d.iceUfrag.empty() || d.icePwd.empty()) return fail("no ICE credentials");
    return d;
}

}  // namespace media
