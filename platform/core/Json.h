#pragma once

#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core::json {

// Strict reading: the text must be valid UTF-8 and one JSON document whose top level is an
// object or an array. Anything else (not JSON, a bare scalar, invalid UTF-8, trailing bytes)
// reads as null, and the reason goes to the debug log.
Value parse(std::string_view text);

// Compact JSON. Strings are escaped as JSON requires; numbers that hold an integer are written
// without a fraction.
std::string write(const Value& value);
std::string writePretty(const Value& value);

}  // namespace core::json
