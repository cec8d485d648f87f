/*
 * Removes the characters that switch text direction from a UTF-8 name and copies all other bytes
 * unchanged, malformed ones included.
 */
#include "platform/chat/FileNames.h"

namespace chat {

namespace {

bool isDirectionControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string withoutDirectionControls(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // Every control in question is two or three bytes long (U+061C, U+2xxx).
        std::size_t length = lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC0 && lead < 0xE0 ? 2 : 1;
        if (length > 1 && i + length <= name.size()) {
            // The lead byte gives its low bits and each following byte six more: E2 80 AE becomes
            // 2, 0x80, then 0x202E, which is dropped.
            char32_t c = length == 2 ? lead & 0x1F : lead & 0x0F;
            bool wellFormed = true;
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(name[i + k]);
                wellFormed &= (next & 0xC0) == 0x80;
                c = (c << 6) | (next & 0x3F);
            }
            if (wellFormed && isDirectionControl(c)) {
                i += length;
                continue;
            }
        }
        // Advancing one byte lets the bytes after a broken lead be tested as leads themselves.
        out += name[i];
        ++i;
    }
    return out;
}

}  // namespace chat
