#include <simdjson.h>

#include <algorithm>
#include <optional>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Utf8.h"
#include "platform/core/ValueNode.h"

namespace core::json {

namespace {

// Far above any reply; a reply's values hold places in its texts in 31 bits.
constexpr std::size_t kLargestReply = std::size_t(1) << 30;

simdjson::dom::parser& threadParser() {
    thread_local simdjson::dom::parser parser(kLargestReply);
    return parser;
}

// simdjson writes a document's texts into a buffer the size of the largest document its
// parser has read; the reply's values point into its texts, so each parse writes them into
// room of this document's size that the reply then keeps, and the parser keeps none.
std::optional<ValueArena::TextRoom> textsFor(simdjson::dom::parser& parser, std::size_t size) {
    const std::size_t capacity = std::max(size, simdjson::dom::MINIMAL_DOCUMENT_CAPACITY);
    simdjson::dom::document& doc = parser.doc;
    if (capacity > parser.max_capacity()) return std::nullopt;
    // The document grows before the parse, which would otherwise replace the room as its own.
    if (doc.capacity() < capacity && doc.allocate(capacity) != simdjson::SUCCESS) return std::nullopt;
    doc.string_buf.reset();
    // As simdjson sizes it: every text could be empty (3 bytes of JSON, 5 on the buffer), and
    // its copying runs up to a padding past a text's end.
    ValueArena::TextRoom room((5 * capacity / 3 + simdjson::SIMDJSON_PADDING + 63) & ~std::size_t(63));
    if (!room.texts()) return std::nullopt;
    return room;
}

std::string describeStart(std::string_view text) {
    return sanitizedUtf8(std::string(text.substr(0, 60)));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the text is one number as JSON writes them: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view t) {
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < t.size() && isDigit(t[i])) ++i;
        return i > start;
    };
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.' && (++i, !digits())) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

// simdjson refuses a number that no 64-bit integer or double holds, and the whole text with it.
// The text again with each such number written as a string of its digits (read as a number,
// that string gives the nearest double); none when it has no such number.
std::optional<std::string> quoteNumbersOutOfRange(std::string_view text) {
    std::string quoted;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; i += text[i] == '\\' ? 2 : 1) {
            }
            ++i;
            continue;
        }
        if (c != '-' && !isDigit(c)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() &&
               (isDigit(text[end]) || std::string_view(".eE+-").find(text[end]) != std::string_view::npos))
            ++end;
        const std::string_view number = text.substr(i, end - i);
        if (isJsonNumber(number) && numbertext::isOutOfRange(number)) {
            quoted.append(text.substr(copied, i - copied)).append(1, '"').append(number).append(1, '"');
            copied = end;
        }
        i = end;
    }
    if (copied == 0) return std::nullopt;
    quoted.append(text.substr(copied));
    reserveForParse(quoted);
    return quoted;
}

Value read(const char* data, std::size_t size, bool padded, bool numbersQuoted = false) {
    simdjson::dom::parser& parser = threadParser();
    std::optional<ValueArena::TextRoom> texts = textsFor(parser, size);
    simdjson::dom::element root;
    simdjson::error_code error = simdjson::CAPACITY;
    if (texts) {
        parser.doc.string_buf.reset(texts->texts());
        error = parser.parse(data, size, !padded).get(root);
        (void)parser.doc.string_buf.release();  // the room's, never the document's
    }
    if (error == simdjson::NUMBER_ERROR && !numbersQuoted) {
        if (auto quoted = quoteNumbersOutOfRange({data, size}))
            return read(quoted->data(), quoted->size(), true, true);
    }
    if (error) {
        debugLog(std::string("JSON: unreadable (") + simdjson::error_message(error) +
                 "): " + describeStart({data, size}));
        return {};
    }
    if (!root.is_array() && !root.is_object()) {
        debugLog("JSON: top level is not an object or an array: " + describeStart({data, size}));
        return {};
    }
    return ValueArena::build(parser.doc.tape.get(), std::move(*texts));
}

}  // namespace

Value parse(std::string_view text) {
    return read(text.data(), text.size(), false);
}

Value parse(const std::string& text) {
    return read(text.data(), text.size(), text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING);
}

Value parse(const char* text) {
    return text ? parse(std::string_view(text)) : Value();
}

std::size_t parsePadding() {
    return simdjson::SIMDJSON_PADDING;
}

void reserveForParse(std::string& text) {
    if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING)
        text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
}

}  // namespace core::json
