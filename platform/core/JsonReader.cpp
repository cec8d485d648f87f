#include <simdjson.h>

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

// The values are made from the parser's tape and texts (the parser keeps its buffers for the
// next document, so the reply copies the texts it uses).
Value adoptTape(const simdjson::dom::document& doc) {
    return ValueCount::wrap(ValueArena::build(doc.tape.get(), doc.string_buf.get()));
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
