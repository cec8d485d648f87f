/*
 * Replaces text literally and hashes it with MD5.
 */
#include "src/common/help/StringCategories.h"

#include "platform/core/Strings.h"

namespace help {

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Skips the inserted text, so replacing "a" with "aa" does not match its own output
        // forever.
        at += to.size();
    }
    return text;
}

std::string md5(std::string_view text) {
    // Without a NUL, find answers npos and substr keeps the whole text.
    return core::md5Hex(text.substr(0, text.find('\0')));
}

}  // namespace help
