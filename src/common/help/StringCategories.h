#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by the screens.
namespace help {

// MD5 of the text's UTF-8 bytes up to the first NUL, as 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);

// Whether `text` contains `part`, both lower-cased first (Unicode-aware). An empty part is never
// contained.
bool containsStringIgnoringCase(std::string_view text, std::string_view part);

// The number with every "-", space, "(" and ")" removed.
std::string telephoneWithReformat(std::string_view number);

// XML escaping of & < > ' and the double quote; the ampersand first so entities are not escaped
// twice.
std::string transferred(std::string_view text);

// Every occurrence of `from` replaced by `to`, left to right, literally.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

// Whether the whole text is one or more characters from U+4E00 to U+9FA5.
bool isChinese(std::string_view text);

}  // namespace help
