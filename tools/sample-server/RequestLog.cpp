/*
 * Turns the parts of a request into one console line. Text taken from the request goes through
 * printable, which cuts it and masks bytes that could break the line. The keys are joined first,
 * so the length limit covers their whole list, not each key.
 */
#include "tools/sample-server/RequestLog.h"

#include <ctime>

#include "platform/core/Strings.h"

namespace sample {
namespace {

constexpr std::size_t kMaxFieldLength = 200;

std::string printable(std::string_view text) {
    const bool utf8 = core::isValidUtf8(text);
    // A cut by bytes could split a multi-byte character, so it serves only text that is not UTF-8,
    // whose high bytes are masked below anyway.
    std::string out =
        utf8 ? core::utf16Prefix(text, kMaxFieldLength) : std::string(text.substr(0, kMaxFieldLength));
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Compared as a signed char, bytes from 0x80 up would be negative and count as control
        // characters, which would mask valid UTF-8 too.
        if (byte < 0x20 || byte == 0x7f || (!utf8 && byte >= 0x80)) c = '?';
    }
    if (out.size() < text.size()) out += "...";
    // An empty field shows as a dash, so the line keeps its number of columns.
    return out.empty() ? "-" : out;
}

std::string localTime(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

}  // namespace

std::string requestLogLine(std::chrono::system_clock::time_point when, std::string_view method,
                           std::string_view path, std::string_view acttype,
                           const std::vector<std::string>& keys, std::string_view code) {
    std::string joined;
    for (const auto& key : keys) {
        if (!joined.empty()) joined += ',';
        joined += key;
    }
    return localTime(when) + " " + printable(method) + " " + printable(path) +
           " acttype=" + printable(acttype) + " keys=" + printable(joined) + " code=" + printable(code);
}

std::string unknownOperationLine(std::string_view acttype) {
    return "unknown operation: " + printable(acttype);
}

}  // namespace sample
