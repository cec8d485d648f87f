#include "platform/core/Json.h"

#include <simdjson.h>

#include <charconv>

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"
#include "platform/core/Utf8.h"
#include "platform/core/ValueNode.h"

namespace core::json {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

Value toValue(element e);

Value arrayValue(simdjson::dom::array list) {
    Value out = Value::array();
    auto& items = std::get<std::vector<Value>>(ValueBuilder::node(out).data);
    items.reserve(list.size());
    for (element child : list) items.push_back(toValue(child));
    return out;
}

Value objectValue(simdjson::dom::object object) {
    Value out = Value::dictionary();
    auto& dict = std::get<DictionaryStorage>(ValueBuilder::node(out).data);
    dict.members.reserve(object.size());
    for (auto field : object) {
        // A repeated key keeps its first place and its last value.
        dict.set(std::string(field.key), toValue(field.value));
    }
    return out;
}

Value toValue(element e) {
    switch (e.type()) {
        case element_type::ARRAY:
            return arrayValue(e.get_array().value_unsafe());
        case element_type::OBJECT:
            return objectValue(e.get_object().value_unsafe());
        case element_type::INT64:
            return Value(static_cast<long long>(e.get_int64().value_unsafe()));
        case element_type::UINT64:
            return Value(static_cast<unsigned long long>(e.get_uint64().value_unsafe()));
        case element_type::DOUBLE:
            return Value(e.get_double().value_unsafe());
        case element_type::STRING:
            return Value(e.get_string().value_unsafe());
        case element_type::BOOL:
            return Value(e.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
            return {};
    }
    return {};
}

simdjson::dom::parser& threadParser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

std::string describeStart(std::string_view text) {
    std::string head(text.substr(0, 60));
    return sanitizedUtf8(head);
}

// ---- writing

void writeString(std::string& out, std::string_view text) {
    std::string repaired;
    if (!isValidUtf8(text)) {
        repaired = sanitizedUtf8(text);
        text = repaired;
    }
    out += '"';
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void newline(std::string& out, int indent, int depth) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent * depth), ' ');
}

void writeValue(std::string& out, const Value& value, int indent, int depth) {
    switch (value.type()) {
        case Value::Type::Null:
            out += "null";
            return;
        case Value::Type::Bool:
            out += value.toBool() ? "true" : "false";
            return;
        case Value::Type::Number:
            if (value.isInteger()) {
                char buffer[24];
                auto result = std::to_chars(buffer, buffer + sizeof buffer, value.toInt());
                out.append(buffer, result.ptr);
            } else {
                out += numbertext::jsonDouble(value.toDouble());
            }
            return;
        case Value::Type::String:
            writeString(out, value.str());
            return;
        case Value::Type::Array: {
            out += '[';
            bool first = true;
            for (const auto& item : value.items()) {
                if (!first) out += ',';
                first = false;
                newline(out, indent, depth + 1);
                writeValue(out, item, indent, depth + 1);
            }
            if (!first) newline(out, indent, depth);
            out += ']';
            return;
        }
        case Value::Type::Dictionary: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.members()) {
                if (!first) out += ',';
                first = false;
                newline(out, indent, depth + 1);
                writeString(out, key);
                out += indent < 0 ? ":" : ": ";
                writeValue(out, item, indent, depth + 1);
            }
            if (!first) newline(out, indent, depth);
            out += '}';
            return;
        }
    }
}

}  // namespace

Value parse(std::string_view text) {
    element root;
    auto error = threadParser().parse(text.data(), text.size()).get(root);
    if (error) {
        debugLog(std::string("JSON: unreadable (") + simdjson::error_message(error) +
                 "): " + describeStart(text));
        return {};
    }
    if (!root.is_array() && !root.is_object()) {
        debugLog("JSON: top level is not an object or an array: " + describeStart(text));
        return {};
    }
    return toValue(root);
}

std::string write(const Value& value) {
    std::string out;
    writeValue(out, value, -1, 0);
    return out;
}

std::string writePretty(const Value& value) {
    std::string out;
    writeValue(out, value, 2, 0);
    return out;
}

}  // namespace core::json
