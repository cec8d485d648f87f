#pragma once

#include <chrono>
#include <string>

namespace help {

// A moment, to the millisecond (wide enough for any time stamp a message may carry).
using Date = std::chrono::sys_time<std::chrono::milliseconds>;

inline Date currentDate() {
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// Writes dates with the date-format patterns the app uses ("yyyy-MM-dd HH:mm:ss", "ah:mm",
// "EEEE", quoted 'literals'), in the local time zone (TZ) and the current locale's names for
// weekdays, months and the AM/PM marker.
class DateFormatter {
  public:
    static DateFormatter dateFormatter();
    static DateFormatter dateFormatterWithFormat(std::string format);
    static DateFormatter defaultDateFormatter();

    void setDateFormat(std::string format) { format_ = std::move(format); }
    const std::string& dateFormat() const { return format_; }
    // A locale name such as "zh_CN"; empty means the current locale.
    void setLocaleName(std::string name) { localeName_ = std::move(name); }

    std::string stringFromDate(Date date) const;

    // The locale every new formatter starts with (the system's unless set, e.g. by tests).
    static void setCurrentLocaleName(const std::string& name);
    // Whether the current locale writes the hour on a 12-hour clock.
    static bool currentLocaleUses12HourClock();

  private:
    std::string format_;
    std::string localeName_;
};

}  // namespace help
