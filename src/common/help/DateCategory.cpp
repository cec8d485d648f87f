/*
 * Chooses a short time text from how many calendar days a date lies from now.
 * formattedTimeFromTimeInterval() first turns a raw time stamp into a Date, then formattedTime()
 * picks a format, partly from the localisation table, and DateFormatter writes it.
 */
#include "src/common/help/DateCategory.h"

#include <cmath>

#include "platform/core/Strings.h"
#include "src/common/help/LocalTime.h"

namespace help {

namespace {

using Seconds = std::chrono::duration<double>;

std::string text(int number) {
    return core::localized("NSDateCategory.text" + std::to_string(number));
}

std::string write(Date date, const std::string& format) {
    return DateFormatter::dateFormatterWithFormat(format).stringFromDate(date);
}

long long daysFromToday(Date date, Date now) {
    // Subtracts day numbers, not elapsed time: 23:59 seen at 00:01 the next day is -1, although
    // only two minutes have passed.
    return LocalTime::of(date).dayNumber() - LocalTime::of(now).dayNumber();
}

}  // namespace

HourClock currentHourClock() {
    return DateFormatter::currentLocaleUses12HourClock() ? HourClock::TwelveHour : HourClock::TwentyFourHour;
}

std::string formattedTime(Date date, Date now, HourClock clock) {
    const long long days = daysFromToday(date, now);
    std::string format = "yyyy-MM-dd";
    if (days == 0) {
        if (clock == HourClock::TwentyFourHour) {
            format = "HH:mm";
        } else {
            const int hour = LocalTime::of(date).parts.tm_hour;
            // Hours 0 to 6 use text9, 7 to 11 text10, 12 to 17 text11 and 18 to 23 text12.
            format = text(hour <= 6 ? 9 : hour <= 11 ? 10 : hour <= 17 ? 11 : 12);
        }
    } else if (days == -1) {
        format = text(clock == HourClock::TwentyFourHour ? 8 : 13);
    }
    return write(date, format);
}

Date dateWithTimeIntervalInMilliSecondSince1970(double value) {
    // 1700000000000 is divided down to 1700000000 seconds, while 1700000000 is below the limit and
    // is taken as seconds already.
    double seconds = value > 140000000000.0 ? value / 1000 : value;
    // Chat data is not trusted to stay inside what a date can hold.
    if (!std::isfinite(seconds)) seconds = 0;
    seconds = std::fmax(-1e14, std::fmin(1e14, seconds));
    return Date(std::chrono::round<Date::duration>(Seconds(seconds)));
}

std::string formattedTimeFromTimeInterval(std::int64_t value, Date now, HourClock clock) {
    return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(value)), now, clock);
}

}  // namespace help
