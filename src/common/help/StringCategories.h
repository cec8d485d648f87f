#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by the screens.
namespace help {

// MD5 of the text's UTF-8 bytes up to the first NUL, as 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);

// Every occurrence of `from` replaced by `to`, left to right, literally.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace help
