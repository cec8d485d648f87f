/*
 * Writes the current local time as text, and shortens such text by its year.
 */
#include "tools/sample-server/ClockText.h"

#include <ctime>

namespace sample {

std::string nowText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return std::string(text, length);
}

std::string shortTime(const std::string& datetime) {
    // Only text of 16 characters with a dash after the year loses its first five, leaving 11 such
    // as "04-16 10:05"; anything else is returned whole.
    return datetime.size() == 16 && datetime[4] == '-' ? datetime.substr(5) : datetime;
}

}  // namespace sample
