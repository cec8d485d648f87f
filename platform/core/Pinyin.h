#pragma once

#include <string>
#include <string_view>

namespace core::pinyin {

// The toneless pinyin of a Chinese character, lower case with "v" for ü ("zhang" for 张, "lv"
// for 绿); its most common reading when it has several; empty for any other character.
std::string_view reading(char32_t character);

// The text with each Chinese character replaced by its reading followed by a space, other
// characters kept ("张一凡" gives "zhang yi fan ", "Amy王" gives "Amywang ").
std::string latin(std::string_view utf8);

// The first code point of a UTF-8 text; 0 for an empty or ill-formed start.
char32_t firstCodePoint(std::string_view utf8);

}  // namespace core::pinyin
