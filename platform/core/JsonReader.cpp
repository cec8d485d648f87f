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

// The parser's tape and texts copied out (only as much as this document used: the parser keeps
// its buffers for the next one) into the arena the values are made from.
Value adoptTape(const simdjson::dom::document& doc) {
    // The first root word names the word after the last one.
    const std::size_t words = static_cast<std::size_t>(doc.tape[0] & 0x00FFFFFFFFFFFFFFULL);
    // Texts are written in document order: the last text word on the tape ends the used part.
    std::size_t textBytes = 0;
    for (std::size_t at = words; at-- > 0;) {
        if (static_cast<char>(doc.tape[at] >> 56) != '"') continue;
        const std::size_t offset = static_cast<std::size_t>(doc.tape[at] & 0x00FFFFFFFFFFFFFFULL);
        std::uint32_t length;
        std::memcpy(&length, doc.string_buf.get() + offset, sizeof length);
        textBytes = offset + sizeof length + length + 1;
        break;
    }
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
