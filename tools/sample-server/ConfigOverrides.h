#pragma once

#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace sample {

// Sets "key=value" overrides on a configuration object (a deep copy; the template is left as
// it is). A member that is a number in the template stays a number when the new value is an
// integer; a new member is a number when its text is all digits, else a string.
// Null, with the reason in error, when the template is no object or an override has no "=".
core::Value applyConfigOverrides(const core::Value& config, const std::vector<std::string>& overrides,
                                 std::string* error);

}  // namespace sample
