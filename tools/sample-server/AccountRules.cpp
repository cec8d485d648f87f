#include "tools/sample-server/AccountRules.h"

#include <algorithm>
#include <regex>

#include "platform/core/Strings.h"

namespace sample {

bool isMobileNumber(std::string_view text) {
    if (text.size() != 11 || text[0] != '1' || text[1] < '3' || text[1] > '8') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isValidEmail(std::string_view text) {
    // libstdc++'s matcher recurses per character: a huge text would overflow the stack, and no
    // address is longer than 254 characters anyway.
    if (text.size() > 254) return false;
    static const std::regex pattern("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
    return std::regex_match(text.begin(), text.end(), pattern);
}

bool isAcceptablePassword(std::string_view password) {
    if (!core::isValidUtf8(password)) return false;
    const std::size_t length = core::utf16Length(password);
    return length >= 6 && length <= 12;
}

}  // namespace sample
