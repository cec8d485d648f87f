#pragma once

#include <string_view>

namespace sample {

// The checks the app's account forms make, repeated on the server: a request that skips the
// app must not store what the app would refuse.

// Eleven digits, "1" first, then a digit from 3 to 8.
bool isMobileNumber(std::string_view text);
// name@domain.tld with a top-level part of two to four letters.
bool isValidEmail(std::string_view text);
// 6 to 12 characters, counted as the app counts them (UTF-16 units).
bool isAcceptablePassword(std::string_view password);

}  // namespace sample
