/*
 * Converts numbers to and from text with std::to_chars and std::from_chars, which ignore the
 * locale. The parsers read a leading number and ignore what follows it. When from_chars reports a
 * number out of range it gives no value, so integers are clamped by their sign, while for doubles
 * leadingPower() tells too large from too small.
 */
#include "platform/core/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace core::numbertext {

namespace {

// The result is a view into the caller's text. The casts matter, because isspace is undefined for
// negative char values.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The power of ten of a decimal number's leading non-zero digit ("123" → 2, "0.05" → -2,
// "5e3" → 3); none when every digit is a zero.
std::optional<long long> leadingPower(std::string_view number) {
    std::size_t i = !number.empty() && (number.front() == '-' || number.front() == '+') ? 1 : 0;
    long long wholeDigits = 0, digits = 0, firstNonZero = -1;
    bool fraction = false;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.' && !fraction) {
            fraction = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        if (!fraction) ++wholeDigits;
        // An index among all digits, whole and fractional, with the point not counted.
        if (c != '0' && firstNonZero < 0) firstNonZero = digits;
        ++digits;
    }
    if (firstNonZero < 0) return std::nullopt;
    // For "0.05" there is one whole digit and the first non-zero digit has index 2, so the power
    // is 1 - 1 - 2 = -2; for "123" it is 3 - 1 - 0 = 2.
    long long power = wholeDigits - 1 - firstNonZero;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        long long exponent = 0;
        // Far past any double's range either way, without overflowing.
        for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000'000LL);
        power += negative ? -exponent : exponent;
    }
    return power;
}

// Digits of an integer compared with the largest of as many digits.
bool exceeds(std::string_view digits, std::string_view largest) {
    // With equal lengths, text order is numeric order. This needs digits without leading zeros, as
    // JSON writes them.
    return digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
}

}  // namespace

std::string shortestDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

std::string jsonDouble(double d) {
    if (!std::isfinite(d)) return "null";
    std::string text = shortestDouble(d);
    // "3" becomes "3.0", while "1e+300" already reads as a non-integer and stays.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

long long clampToInt(double d) {
    if (std::isnan(d)) return 0;
    // This constant is 2^63, one more than the largest long long. Values at or past the limits are
    // caught first because casting them would be undefined; the cast below drops the fraction, so
    // -2.9 gives -2.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<long long>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
}

long long parseInt(std::string_view text, long long fallback) {
    text = trimmed(text);
    // from_chars accepts a leading minus but not a plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return text.front() == '-' ? std::numeric_limits<long long>::min()
                                   : std::numeric_limits<long long>::max();
    }
    return result.ec == std::errc() ? value : fallback;
}

double parseDouble(std::string_view text, double fallback) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // The end pointer is past the whole number even when it is out of range, so only the
        // number is examined: "1e400abc" gives power 400 and the largest double, "1e-400" gives
        // -400 and zero.
        const auto power = leadingPower(text.substr(0, std::size_t(result.ptr - text.data())));
        const double magnitude = power && *power > 0 ? std::numeric_limits<double>::max() : 0.0;
        return text.front() == '-' ? -magnitude : magnitude;
    }
    return result.ec == std::errc() ? value : fallback;
}

bool isOutOfRange(std::string_view jsonNumber) {
    // Without a point or exponent the number is an integer and is compared as text, which works at
    // any length. 18446744073709551615 still fits; one more does not.
    if (jsonNumber.find_first_of(".eE") == std::string_view::npos) {
        if (!jsonNumber.empty() && jsonNumber.front() == '-')
            return exceeds(jsonNumber.substr(1), "9223372036854775808");
        return exceeds(jsonNumber, "18446744073709551615");
    }
    double value = 0;
    const auto result = std::from_chars(jsonNumber.data(), jsonNumber.data() + jsonNumber.size(), value);
    if (result.ec != std::errc::result_out_of_range) return false;
    // Out of range the other way, the number is as good as zero.
    const auto power = leadingPower(jsonNumber);
    return power && *power > 0;
}

bool parseBool(std::string_view text, bool fallback) {
    std::string word = lowered(trimmed(text));
    if (word == "true" || word == "yes") return true;
    if (word == "false" || word == "no") return false;
    // NaN marks text with no leading number, since it differs from every number that could decide
    // the answer.
    double number = parseDouble(word, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(number)) return fallback;
    return number != 0;
}

}  // namespace core::numbertext
