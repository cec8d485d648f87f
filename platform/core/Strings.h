#pragma once

#include <string>
#include <string_view>

namespace core {

// Localised texts by key, from the JSON tables in resources/strings (one object per table, key →
// text). A missing key shows the key itself.
std::string localized(std::string_view key, std::string_view table = "Localizable");
void reloadLocalizedTables();

// Length in UTF-16 code units, as the phone counted characters (an emoji counts 2).
std::size_t utf16Length(std::string_view utf8);
// Prefix of the text holding at most `units` UTF-16 units, never splitting a character.
std::string utf16Prefix(std::string_view utf8, std::size_t units);
// A text from outside as a place with little room shows it: at most maxUnits UTF-16 units,
// cut with "…" when longer.
std::string boundedText(std::string_view utf8, std::size_t maxUnits);
bool isValidUtf8(std::string_view text);

// The value of one hexadecimal digit (either case); -1 for any other character.
int hexDigitValue(char c);
// A form field as URL-encoded bodies carry it: "+" is a space, "%XY" the byte XY; a "%" not
// followed by two hexadecimal digits stays as it is.
std::string formUrlDecode(std::string_view text);

// MD5 digest as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// Formats with "%@", "%d", "%ld", "%s", "%%" taken in order from the arguments' descriptions
// (the app's format strings). Arguments are already texts.
std::string format(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace core
