/*
 * Walks UTF-8 text one sequence at a time to repair, filter, measure or shorten it.
 * utf8SequenceLength() decides what is well formed, and the loops here step by its answer, or by
 * one byte where it says 0, so they always move on and never cut a character in two. Only
 * isValidUtf8() leaves the check to simdjson.
 */
#include "platform/core/Utf8.h"

#include <simdjson.h>

#include "platform/core/Strings.h"

namespace core {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

// `at` must lie inside the text: the first byte is read without a check, the later ones only once
// `left` shows they exist.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const std::size_t left = text.size() - at;
    const unsigned char c = byte(0);
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to the final 0,
    // like stray continuation bytes and leads above 0xF4.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && continuation(byte(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !continuation(byte(1)) || !continuation(byte(2))) return 0;
        if (c == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (c == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !continuation(byte(1)) || !continuation(byte(2)) || !continuation(byte(3))) return 0;
        if (c == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (c == 0xF4 && byte(1) >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

std::string sanitizedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = utf8SequenceLength(text, at);
        if (n == 0) {
            out += kReplacement;
            // One byte only, since the next may start a good character. A cut-off "\xE2\x82" gives
            // two replacements.
            at += 1;
        } else {
            out.append(text.substr(at, n));
            at += n;
        }
    }
    return out;
}

namespace {

bool isDirectionControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The code point of a well-formed sequence of that length at `at`.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 1) return lead;
    // The mask keeps the lead's payload bits: for length 3 it is 0x0F. E2 80 AE gives 0x2, then
    // 0x80, then 0x202E.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return c;
}

}  // namespace

std::string withoutDirectionControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        // The controls all lie beyond ASCII, so one-byte characters need no decoding; the test
        // also keeps length 0 away from codePointAt().
        if (length > 1 && isDirectionControl(codePointAt(text, at, length))) {
            at += length;
            continue;
        }
        const std::size_t taken = length == 0 ? 1 : length;
        out.append(text.substr(at, taken));
        at += taken;
    }
    return out;
}

std::string shownName(std::string_view text, std::size_t maxCharacters) {
    std::string name;
    std::size_t characters = 0;
    bool space = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        const char32_t c = codePointAt(text, at, length);
        at += length;
        if (isDirectionControl(c)) continue;
        // C0 and C1 controls, and the spaces and separators of Unicode, as one space.
        if (c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x2028 || c == 0x2029 || c == 0x3000 ||
            (c >= 0x2000 && c <= 0x200B)) {
            // Only noted here and written before the next visible character, so a run becomes one
            // space and none is left at either end.
            space = !name.empty();
            continue;
        }
        // A pending space counts with the character after it. With a limit of 3, "ab cd" stops at
        // "c" (2 + 1 + 1 = 4) and gives "ab", without a trailing space.
        if (characters + (space ? 1 : 0) + 1 > maxCharacters) break;
        if (space) {
            name += ' ';
            ++characters;
            space = false;
        }
        name.append(text.substr(at - length, length));
        ++characters;
    }
    return name;
}

bool isValidUtf8(std::string_view text) {
    return simdjson::validate_utf8(text.data(), text.size());
}

// An ill-formed byte counts as one unit, as the replacement character it would show as.
std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t n = utf8SequenceLength(utf8, at);
        // Four-byte sequences are the code points above U+FFFF, which UTF-16 writes as a surrogate
        // pair.
        units += n == 4 ? 2 : 1;
        at += n == 0 ? 1 : n;
    }
    return units;
}

std::string utf16Prefix(std::string_view utf8, std::size_t units) {
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t n = utf8SequenceLength(utf8, at);
        std::size_t cost = n == 4 ? 2 : 1;
        // Stops before a character that would only half fit: "a😀" with 2 units gives "a", as 1 + 2
        // is over the limit.
        if (used + cost > units) break;
        used += cost;
        at += n == 0 ? 1 : n;
    }
    return std::string(utf8.substr(0, at));
}

std::string boundedText(std::string_view utf8, std::size_t maxUnits) {
    // Counts no further than the limit: a text of megabytes costs what a short one costs.
    std::string prefix = utf16Prefix(utf8, maxUnits);
    if (prefix.size() == utf8.size()) return prefix;
    // Cut again to leave one unit for the "…": "abcdef" with 4 units becomes "abcd", then "abc…".
    return utf16Prefix(prefix, maxUnits > 0 ? maxUnits - 1 : 0) + "\u2026";
}

}  // namespace core
