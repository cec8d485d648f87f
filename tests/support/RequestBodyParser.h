#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace testsupport {

// "a=1&b=2" into ordered, decoded pairs.
std::vector<std::pair<std::string, std::string>> parseUrlEncoded(const std::string& body);

// The parts of a multipart/form-data body in order; nullopt when the content type has no
// boundary or the body is not well formed.
std::optional<std::vector<RecordedPart>> parseMultipart(const std::string& body,
                                                        const std::string& contentType);

}  // namespace testsupport
