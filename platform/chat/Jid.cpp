/*
 * Splits an address into local part, domain and resource, giving nothing at the first rule it
 * breaks.
 */
#include "platform/chat/Jid.h"

namespace chat {

std::optional<Jid> Jid::parse(const std::string& text) {
    if (text.empty() || text.size() > 3071) return std::nullopt;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    }
    Jid jid;
    // The first slash ends the address, so a resource may hold '/' and '@': "room@host/a@b/c"
    // gives room, host and "a@b/c". Cutting at '@' first would misread "host/a@b".
    auto slash = text.find('/');
    auto bare = text.substr(0, slash);
    // A resource (a room nickname) may hold spaces; the address before it may not.
    if (bare.find(' ') != std::string::npos) return std::nullopt;
    if (slash != std::string::npos) {
        jid.resource = text.substr(slash + 1);
        if (jid.resource.empty()) return std::nullopt;
    }
    auto at = bare.find('@');
    if (at != std::string::npos) {
        jid.local = bare.substr(0, at);
        if (jid.local.empty()) return std::nullopt;
        bare = bare.substr(at + 1);
    }
    if (bare.empty() || bare.find('@') != std::string::npos) return std::nullopt;
    jid.domain = bare;
    return jid;
}

}  // namespace chat
