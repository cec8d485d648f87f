#pragma once

#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core::json {

// Strict reading: the text must be valid UTF-8 and one JSON document whose top level is an
// object or an array. Anything else (not JSON, a bare scalar, invalid UTF-8, trailing bytes)
// reads as null, and the reason goes to the debug log. UTF-8 is checked while parsing.
//
// The values come in one block of memory per document (see Value). A std::string with room
// for the reader's padding after its text (reserveForParse) is read in place; any other text
// is copied first.
Value parse(std::string_view text);
Value parse(const std::string& text);
Value parse(const char* text);

// Room a text needs after its end to be parsed in place.
std::size_t parsePadding();
// Makes room after the text's end without changing it.
void reserveForParse(std::string& text);

// Compact JSON. Strings are escaped as JSON requires; numbers that hold an integer are written
// without a fraction.
std::string write(const Value& value);
std::string writePretty(const Value& value);

}  // namespace core::json
