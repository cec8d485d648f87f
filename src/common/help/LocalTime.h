#pragma once

#include <ctime>

#include "src/common/help/DateFormatter.h"

namespace help {

// A moment broken down in the local time zone (TZ, re-read on every call).
struct LocalTime {
    std::tm parts{};
    int millis = 0;

    static LocalTime of(Date date);
    // Days since 1970-01-01 of the local calendar date, so that day differences follow the
    // calendar whatever the length of the days between (DST).
    long long dayNumber() const;
};

}  // namespace help
