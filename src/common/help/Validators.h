#pragma once

#include <string_view>

// The account forms' checks.

// Exactly 11 ASCII digits, the first "1", the second from "3" to "8".
bool isMobileNumber(std::string_view text);

// The whole text matches [A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}.
bool isValidEmail(std::string_view text);
