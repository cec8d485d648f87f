#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "src/common/help/DateFormatter.h"

// The short time texts of the chat (the time rows of a conversation, the last message's time in
// the conversation list). "Today" and "yesterday" are calendar days in the local time zone. Texts
// come from the localisation table under "NSDateCategory.text8" ... "text13".
namespace help {

enum class HourClock { TwelveHour, TwentyFourHour };

// The clock style of the current locale.
HourClock currentHourClock();

// Today: the clock time ("HH:mm", or on a 12-hour clock the part-of-day format of the hour);
// yesterday: the yesterday format; any other day: "yyyy-MM-dd".
std::string formattedTime(Date date, Date now = currentDate(), HourClock clock = currentHourClock());

// A chat time stamp: milliseconds when above 140000000000, otherwise seconds. Values beyond
// ±10^14 seconds are clamped.
Date dateWithTimeIntervalInMilliSecondSince1970(double value);

std::string formattedTimeFromTimeInterval(std::int64_t value, Date now = currentDate(),
                                          HourClock clock = currentHourClock());

}  // namespace help
