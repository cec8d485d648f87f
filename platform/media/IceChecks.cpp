/*
 * Decides whether values received for a call have the exact form a session description allows, and
 * whether a candidate may be probed. The checks are pure functions that answer yes or no and
 * change nothing. isWellFormedCandidate combines the smaller ones for a whole candidate; mayProbe
 * looks only at where the candidate points, so it does not replace the check of form.
 */
#include "platform/media/IceChecks.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace media {

namespace {

// Takes an unsigned char because isalnum is undefined for negative values, which a plain char may
// hold.
bool isIceChar(unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '/';
}

bool isHexDigit(unsigned char c) {
    return std::isxdigit(c) != 0;
}

}  // namespace

bool isIpAddress(const std::string& text) {
    unsigned char address[16];
    // 45 characters is the longest text form of an IPv6 address, one with an IPv4 tail.
    return !text.empty() && text.size() <= 45 &&
           (inet_pton(AF_INET, text.c_str(), address) == 1 ||
            inet_pton(AF_INET6, text.c_str(), address) == 1);
}

bool isLoopbackAddress(const std::string& host) {
    if (host == "localhost") return true;
    unsigned char address[16];
    // An IPv4 address fills just the first four bytes, so the first alone decides.
    if (inet_pton(AF_INET, host.c_str(), address) == 1) return address[0] == 127;
    if (inet_pton(AF_INET6, host.c_str(), address) != 1) return false;
    // ::1, and 127.x.x.x mapped into IPv6.
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(mapped, mapped + 12, address)) return address[12] == 127;
    return std::all_of(address, address + 15, [](unsigned char b) { return b == 0; }) && address[15] == 1;
}

bool isSdpToken(std::string_view text, std::size_t maxLength) {
    static constexpr std::string_view kSeparators = "\"(),/:;<=>?@[\\]{}";
    return !text.empty() && text.size() <= maxLength && std::all_of(text.begin(), text.end(), [](char c) {
        // Bytes above 0x7f fail whether char is signed or not: they are either negative or too
        // large.
        return c > 0x20 && c < 0x7f && kSeparators.find(c) == std::string_view::npos;
    });
}

bool isIceCredential(std::string_view text) {
    return text.size() >= 4 && text.size() <= 256 && std::all_of(text.begin(), text.end(), [](char c) {
               return isIceChar(static_cast<unsigned char>(c));
           });
}

bool isFingerprint(std::string_view text) {
    // n pairs with colons between take 3n - 1 characters, so the remainder by 3 is 2: "AB:CD" has
    // 5. The upper limit of 191 is 64 pairs.
    if (text.size() < 2 || text.size() > 191 || text.size() % 3 != 2) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Positions 2, 5, 8 and so on must be colons, the others hex digits.
        if (i % 3 == 2 ? c != ':' : !isHexDigit(c)) return false;
    }
    return true;
}

bool isWellFormedCandidate(const IceCandidate& c) {
    static const std::string kTypes[] = {"host", "srflx", "prflx", "relay"};
    const bool foundation = !c.foundation.empty() && c.foundation.size() <= 32 &&
                            std::all_of(c.foundation.begin(), c.foundation.end(),
                                        [](char ch) { return isIceChar(static_cast<unsigned char>(ch)); });
    return foundation && c.component >= 1 && c.component <= 256 &&
           (c.protocol == "udp" || c.protocol == "tcp") && isIpAddress(c.ip) && c.port >= 1 &&
           c.port <= 65535 && std::find(std::begin(kTypes), std::end(kTypes), c.type) != std::end(kTypes) &&
           (c.relatedAddress.empty() ||
            (isIpAddress(c.relatedAddress) && c.relatedPort >= 0 && c.relatedPort <= 65535)) &&
           c.generation >= 0;
}

bool mayProbe(const IceCandidate& candidate, const std::vector<IceServer>& servers) {
    // Addresses outside loopback pass here whatever their type, and the servers are not consulted.
    if (!isLoopbackAddress(candidate.ip)) return true;
    if (candidate.type != "relay") return false;
    return std::any_of(servers.begin(), servers.end(), [](const IceServer& server) {
        return server.kind == IceServer::Kind::Turn && isLoopbackAddress(server.host);
    });
}

}  // namespace media
