/*
 * Turns a Value tree into JSON text by one recursive walk that appends to a single string. Both
 * layouts share the walk: a negative indent means compact, any other is the number of spaces per
 * level. Keys and text values go through the same escaping.
 */
#include "platform/core/Json.h"

#include <charconv>

#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"
#include "platform/core/Utf8.h"

namespace core::json {

namespace {

// ---- writing

void writeString(std::string& out, std::string_view text) {
    // Declared outside the check because the view points into it for the rest of the function. The
    // repair keeps the output valid UTF-8, which the reader insists on.
    std::string repaired;
    if (!isValidUtf8(text)) {
        repaired = sanitizedUtf8(text);
        text = repaired;
    }
    out += '"';
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below; as unsigned they are copied unchanged.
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
    // With an indent of 2, an item at depth 3 starts after 6 spaces.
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
                // The longest 64-bit integer takes 20 characters, sign included. to_chars adds no
                // terminator, hence the append up to its end pointer.
                char buffer[24];
                auto result = std::to_chars(buffer, buffer + sizeof buffer, value.toInt());
                out.append(buffer, result.ptr);
            } else {
                out += numbertext::jsonDouble(value.toDouble());
            }
            return;
        case Value::Type::String:
            writeString(out, value.text());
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
            // Only an array with items puts its closing bracket on a new line, back at its own
            // depth; an empty one stays [] in both layouts.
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
