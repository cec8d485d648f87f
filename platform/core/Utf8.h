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

}  // namespace core
