/*
 * Turns Chinese characters in UTF-8 text into pinyin by table lookup. latin() walks the text one
 * sequence at a time: it gets the length, decodes the code point, then asks reading() for the
 * syllable.
 */
#include "platform/core/Pinyin.h"

#include <algorithm>

#include "platform/core/PinyinTable.h"
#include "platform/core/Utf8.h"

namespace core::pinyin {

namespace {

// The length must be that of a well-formed sequence, as nothing is checked here. The bytes E5 BC
// A0 give 0x5000 + 0xF00 + 0x20 = 0x5F20, which is 张.
char32_t decode(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    switch (length) {
        case 1:
            return byte(0);
        case 2:
            return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3:
            return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        default:
            return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
                   (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

}  // namespace

std::string_view reading(char32_t character) {
    const char32_t* begin = table::kCodes;
    const char32_t* end = table::kCodes + table::kCount;
    // The search needs kCodes in ascending order. It stops at the first code not below the
    // character, hence the equality test; the same index then selects the reading.
    const char32_t* found = std::lower_bound(begin, end, character);
    if (found == end || *found != character) return {};
    return table::kSyllables[table::kReadings[found - begin]];
}

std::string latin(std::string_view utf8) {
    std::string out;
    // Only a first guess: a three-byte character can become six, as in "zhang ".
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8SequenceLength(utf8, at);
        if (length == 0) {  // an ill-formed byte is kept as it is
            out += utf8[at++];
            continue;
        }
        const std::string_view syllable = reading(decode(utf8, at, length));
        if (syllable.empty()) {
            out.append(utf8.substr(at, length));
        } else {
            out.append(syllable);
            out += ' ';
        }
        at += length;
    }
    return out;
}

char32_t firstCodePoint(std::string_view utf8) {
    const std::size_t length = utf8.empty() ? 0 : utf8SequenceLength(utf8, 0);
    return length == 0 ? 0 : decode(utf8, 0, length);
}

}  // namespace core::pinyin
