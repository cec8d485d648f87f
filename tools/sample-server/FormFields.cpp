/*
 * Splits a URL-encoded body into decoded key and value pairs and answers questions about them. The
 * pairs stay in one list in arrival order, duplicates included, and lookups scan that list.
 */
#include "tools/sample-server/FormFields.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Strings.h"

namespace sample {

FormFields FormFields::parseUrlEncoded(std::string_view body) {
    FormFields form;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        // Without a further "&" the rest becomes empty, which ends the loop.
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first "=" splits, and it does so before decoding: "a=b=c" gives the value
        // "b=c", and an escaped "%3D" in a key does not split it.
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            form.add(core::formUrlDecode(pair), "");
        } else {
            form.add(core::formUrlDecode(pair.substr(0, eq)), core::formUrlDecode(pair.substr(eq + 1)));
        }
    }
    return form;
}

void FormFields::add(std::string key, std::string value) {
    pairs_.emplace_back(std::move(key), std::move(value));
}

std::string FormFields::get(std::string_view key) const {
    // Searching from the back finds the last value sent.
    for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it) {
        if (it->first == key) return it->second;
    }
    return {};
}

bool FormFields::contains(std::string_view key) const {
    return std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& p) { return p.first == key; });
}

std::vector<std::string> FormFields::keys() const {
    // A set, not a search of the list: a body of many distinct keys stays linear.
    std::vector<std::string> out;
    // The views point into pairs_, which does not change here; views into out could dangle when it
    // grows.
    std::unordered_set<std::string_view> seen;
    for (const auto& [key, value] : pairs_) {
        if (seen.insert(key).second) out.push_back(key);
    }
    return out;
}

bool FormFields::isValidUtf8() const {
    return std::all_of(pairs_.begin(), pairs_.end(), [](const auto& p) {
        return core::isValidUtf8(p.first) && core::isValidUtf8(p.second);
    });
}

}  // namespace sample
