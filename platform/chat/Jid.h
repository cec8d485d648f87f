#pragma once

#include <optional>
#include <string>

namespace chat {

// An XMPP address split into its parts: local@domain/resource.
struct Jid {
    std::string local;
    std::string domain;
    std::string resource;

    // Nothing for text that is not an address (empty domain, empty parts around '@' or '/',
    // control characters, spaces before the resource, longer than 3071 bytes).
    static std::optional<Jid> parse(const std::string& text);
    std::string bare() const { return local.empty() ? domain : local + "@" + domain; }
    std::string full() const { return resource.empty() ? bare() : bare() + "/" + resource; }
};

}  // namespace chat
