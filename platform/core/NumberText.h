#pragma once

#include <string>
#include <string_view>

// Numbers to and from text, shared by Value and the JSON writer.
namespace core::numbertext {

// Shortest text that reads back as the same double ("0.1", "12.5", "1e+300").
std::string shortestDouble(double d);
// Like shortestDouble, but always reads back as a non-integer JSON number ("3.0", not "3");
// NaN and infinities, which JSON cannot hold, come out as "null".
std::string jsonDouble(double d);
long long clampToInt(double d);

// Leading number of a text, the way the app read numbers out of strings ("200" → 200,
// " 12abc" → 12); the fallback when the text does not start with a number. A number past the
// largest double reads as the largest (with its sign), one too small for the smallest as 0.
long long parseInt(std::string_view text, long long fallback);
double parseDouble(std::string_view text, double fallback);
// Whether a JSON number's text is beyond a 64-bit integer (an integer past 2^64, or below
// -2^63) or beyond the largest double ("1e400").
bool isOutOfRange(std::string_view jsonNumber);
// "true"/"yes"/a non-zero number → true; "false"/"no"/zero → false; anything else → fallback.
bool parseBool(std::string_view text, bool fallback);

}  // namespace core::numbertext
