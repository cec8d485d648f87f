/*
 * Tests whether a name can be an account and turns names into file names. Both work byte by byte,
 * so the length limit counts bytes, not characters.
 */
#include "platform/chat/AccountName.h"

#include <cstdio>
#include <string_view>

#include "platform/core/Strings.h"

namespace chat {

std::optional<ChatError> AccountName::check(const std::string& name) {
    if (name.empty()) return ChatError(ChatError::InvalidUsername, "The account name is empty.");
    if (name.size() > 1023) return ChatError(ChatError::InvalidUsername, "The account name is too long.");
    if (!core::isValidUtf8(name))
        return ChatError(ChatError::InvalidUsername, "The account name is not valid text.");
    constexpr std::string_view forbidden = "\"&'/:<>@";
    for (unsigned char c : name) {
        // Bytes from 0x80 up pass, so letters outside ASCII are allowed once the text is known to
        // be valid UTF-8.
        if (c <= 0x20 || c == 0x7f || forbidden.find(static_cast<char>(c)) != std::string_view::npos) {
            return ChatError(ChatError::InvalidUsername,
                             "The account name must not hold spaces, control characters or \"&'/:<>@.");
        }
    }
    return std::nullopt;
}

std::string AccountName::fileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_') {
            out += static_cast<char>(c);
        } else {
            // Room for '%', two digits and the closing zero: "a.b" becomes "a%2Eb". As '%' is
            // escaped too, two different names cannot give the same result.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace chat
