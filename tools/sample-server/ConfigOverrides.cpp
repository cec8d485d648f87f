/*
 * Each override is applied in turn to a deep copy of the configuration, so a repeated key ends
 * with its last value. The first bad item stops the run with a null result.
 */
#include "tools/sample-server/ConfigOverrides.h"

#include <charconv>
#include <optional>

namespace sample {
namespace {

std::optional<long long> integerValue(const std::string& text) {
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops at the first character it cannot use, so the end check refuses "12ab"; ec
    // refuses a number too big for long long.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

core::Value applyConfigOverrides(const core::Value& config, const std::vector<std::string>& overrides,
                                 std::string* error) {
    if (!config.isDictionary()) {
        *error = "the configuration is not a JSON object";
        return {};
    }
    core::Value result = config.deepCopy();
    for (const auto& item : overrides) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            *error = "\"" + item + "\" is not key=value";
            return {};
        }
        const std::string key = item.substr(0, eq);
        const std::string text = item.substr(eq + 1);
        const core::Value old = result.get(key);
        const auto number = integerValue(text);
        // With 8080 as the old value, "9000" is set as a number and "abc" as text. For a new key
        // "12" becomes a number, but "-5" stays text because of its sign.
        const bool asNumber =
            number &&
            (old.isNull() ? text.find_first_not_of("0123456789") == std::string::npos : old.isNumber());
        result.set(key, asNumber ? core::Value(*number) : core::Value(text));
    }
    return result;
}

}  // namespace sample
