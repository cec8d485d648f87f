#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Byte length of the well-formed UTF-8 sequence starting at `at` (1 to 4), or 0 when the bytes
// there are not one (stray continuation, overlong form, surrogate, truncated sequence).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// The text with every ill-formed byte replaced by U+FFFD, so it can go into JSON.
std::string sanitizedUtf8(std::string_view text);

// The text without the Unicode controls that change the direction text is drawn in (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), with which "invoice\u202Efdp.exe" would
// read as "invoiceexe.pdf". Bytes that are not UTF-8 stay as they are.
std::string withoutDirectionControls(std::string_view text);

// A person's or a group's name as a list, a bubble or a banner shows it: no direction controls,
// control characters and runs of white space as one space, none at either end, ill-formed bytes
// left out, at most maxCharacters characters.
std::string shownName(std::string_view text, std::size_t maxCharacters);

}  // namespace core
