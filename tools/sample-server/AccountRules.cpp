/*
 * Decides whether a text can serve as a mobile number, an email address or a password. The checks
 * are pure functions that test bytes against ASCII ranges, except for the password, whose length
 * is counted in UTF-16 units.
 */
#include "tools/sample-server/AccountRules.h"

#include <algorithm>

#include "platform/core/Strings.h"

namespace sample {
namespace {

// Plain ranges do not depend on the locale, and the bytes of a non-ASCII character fall outside
// them.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// True for empty text, so callers check the length or the dot themselves.
template <typename Pred>
bool allOf(std::string_view text, Pred pred) {
    return std::all_of(text.begin(), text.end(), pred);
}

}  // namespace

bool isMobileNumber(std::string_view text) {
    // The length is tested first, which makes the two index reads valid.
    if (text.size() != 11 || text[0] != '1' || text[1] < '3' || text[1] > '8') return false;
    return allOf(text, isAsciiDigit);
}

// The app's pattern "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}", matched in one pass: the
// top-level part holds no dot, so it can only follow the domain's last dot.
bool isValidEmail(std::string_view text) {
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view local = text.substr(0, at);
    const std::string_view domain = text.substr(at + 1);
    const bool localOk = allOf(local, [](char c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '_' || c == '%' || c == '+' ||
               c == '-';
    });
    const bool domainOk =
        allOf(domain, [](char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '-'; });
    const std::size_t dot = domain.rfind('.');
    // A dot at position 0 means nothing stands before the top-level part, as in "a@.com".
    if (!localOk || !domainOk || dot == std::string_view::npos || dot == 0) return false;
    const std::string_view top = domain.substr(dot + 1);
    return top.size() >= 2 && top.size() <= 4 && allOf(top, isAsciiLetter);
}

bool isAcceptablePassword(std::string_view password) {
    // Counting units only makes sense for well-formed UTF-8, so broken text is refused first.
    if (!core::isValidUtf8(password)) return false;
    const std::size_t length = core::utf16Length(password);
    return length >= 6 && length <= 12;
}

}  // namespace sample
