/*
 * Splits a millisecond time stamp into local calendar fields and a millisecond remainder, and
 * turns the calendar date into a day count.
 */
#include "src/common/help/LocalTime.h"

#include <time.h>

namespace help {

LocalTime LocalTime::of(Date date) {
    using namespace std::chrono;
    const long long totalMillis = date.time_since_epoch().count();
    long long seconds = totalMillis / 1000;
    long long millis = totalMillis % 1000;
    // Division truncates toward zero, so moments before 1970 need a borrow: -1 ms gives 0 s and -1
    // ms, corrected to -1 s and 999 ms.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    LocalTime local;
    local.millis = static_cast<int>(millis);
    const std::time_t when = static_cast<std::time_t>(seconds);
    ::tzset();
    if (!::localtime_r(&when, &local.parts)) local.parts = std::tm{};
    return local;
}

long long LocalTime::dayNumber() const {
    // Days from the civil date (proleptic Gregorian).
    long long y = parts.tm_year + 1900LL;
    const unsigned m = static_cast<unsigned>(parts.tm_mon + 1);
    const unsigned d = static_cast<unsigned>(parts.tm_mday);
    // January and February count as the end of the previous year, which puts the leap day last.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468
    // = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace help
