#pragma once

#include <string>

namespace sample {

// The local time now as the replies write times: "yyyy-MM-dd HH:mm".
std::string nowText();

}  // namespace sample
