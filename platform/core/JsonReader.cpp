#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/core/ValueNode.h"

namespace core::json {

namespace {

using Node = Value::Node;

simdjson::dom::parser& threadParser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

constexpr std::uint64_t kPayload = 0x00FFFFFFFFFFFFFFULL;

char typeOf(std::uint64_t word) {
    return static_cast<char>(word >> 56);
}

// How many bytes of the parser's text buffer the tape's first `words` words use. Texts are
// written in document order, so the last text on the tape ends the used part. The walk goes
// forwards because a 64-bit number's payload follows its word and can look like any tag.
std::size_t usedTextBytes(const simdjson::dom::document& doc, std::size_t words) {
    std::size_t lastText = 0;
    for (std::size_t at = 1; at < words;) {
        switch (typeOf(doc.tape[at])) {
            case 'l':
            case 'u':
            case 'd':
                at += 2;
                break;
            case '"':
                lastText = at;
                [[fallthrough]];
            default:
                ++at;
        }
    }
    if (!lastText) return 0;
    const std::size_t offset = static_cast<std::size_t>(doc.tape[lastText] & kPayload);
    std::uint32_t length;
    std::memcpy(&length, doc.string_buf.get() + offset, sizeof length);
    return offset + sizeof length + length + 1;
}

// The parser's tape and texts copied out (only as much as this document used: the parser keeps
// its buffers for the next one) into the arena the values are made from.
Value adoptTape(const simdjson::dom::document& doc) {
    // The first root word names the word after the last one.
    const std::size_t words = static_cast<std::size_t>(doc.tape[0] & kPayload);
    const std::size_t textBytes = usedTextBytes(doc, words);
    auto* arena = new ValueArena(words, textBytes);
    std::memcpy(arena->tape(), doc.tape.get(), words * sizeof(std::uint64_t));
    if (textBytes) std::memcpy(arena->texts(), doc.string_buf.get(), textBytes);
    Node* top = arena->root();
    arena->retain();
    return ValueCount::wrap(top);
}

std::string describeStart(std::string_view text) {
    return sanitizedUtf8(std::string(text.substr(0, 60)));
}

Value read(const char* data, std::size_t size, bool padded) {
    simdjson::dom::element root;
    auto error = threadParser().parse(data, size, !padded).get(root);
    if (error) {
        debugLog(std::string("JSON: unreadable (") + simdjson::error_message(error) +
                 "): " + describeStart({data, size}));
        return {};
    }
    if (!root.is_array() && !root.is_object()) {
        debugLog("JSON: top level is not an object or an array: " + describeStart({data, size}));
        return {};
    }
    return adoptTape(threadParser().doc);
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
