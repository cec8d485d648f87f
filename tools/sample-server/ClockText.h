#pragma once

#include <string>

namespace sample {

// The local time now as the replies write times: "yyyy-MM-dd HH:mm".
std::string nowText();

// What a narrow time column shows of such a time: the month, day and time ("04-16 10:05").
std::string shortTime(const std::string& datetime);

}  // namespace sample
