#pragma once

#include <string_view>

namespace help {

// Whether the whole text matches the pattern (Perl syntax), as the phone's "SELF MATCHES %@"
// predicate tests it. Text that is not UTF-8 never matches.
bool wholeMatch(std::string_view text, std::string_view pattern);

}  // namespace help
