#pragma once

#include <string>

namespace sampletest {

// Accounts and records of the shipped sample data that several operations' tests act on.
inline constexpr const char* kTeacherId = "2001";
inline constexpr const char* kSecondParentId = "1101";
inline constexpr const char* kOpenDay = "5301";

// Uploads that only have to look like their kind by their first bytes.
inline const std::string kJpeg = "\xFF\xD8\xFF\xE0 fake photo";
inline constexpr char kMovieBytes[] =
    "\0\0\0\x18"
    "ftypmp42 movie";
inline const std::string kMovie(kMovieBytes, sizeof kMovieBytes - 1);

}  // namespace sampletest
