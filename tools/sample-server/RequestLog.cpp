#include "tools/sample-server/RequestLog.h"

#include <ctime>

namespace sample {
namespace {

std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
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

}  // namespace sample
