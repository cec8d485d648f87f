/*
 * Tests the length in UTF-16 units: 6 and 12 pass, 5 and 13 fail.
 */
#include "src/account/PasswordRule.h"

#include "platform/core/Strings.h"

bool PasswordRule::acceptsLength(const std::string& password) {
    const std::size_t length = core::utf16Length(password);
    return length >= kMinLength && length <= kMaxLength;
}
