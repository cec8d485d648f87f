/*
 * Looks up values in a recorded request by linear search; an absent name gives an empty string,
 * just as an empty value does.
 */
#include "tests/support/LoopbackServer.h"

#include <strings.h>

namespace testsupport {

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

// A repeated key gives its last value, so a=1&a=2 gives "2", whereas header() stops at the first
// match.
std::string RecordedRequest::field(const std::string& key) const {
    std::string found;
    for (const auto& [k, v] : form) {
        if (k == key) found = v;
    }
    return found;
}

std::vector<std::string> RecordedRequest::fieldNames() const {
    std::vector<std::string> names;
    names.reserve(form.size());
    for (const auto& pair : form) names.push_back(pair.first);
    return names;
}

}  // namespace testsupport
