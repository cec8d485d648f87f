/*
 * Checks the short texts shown for a moment relative to now: the time alone for today, 昨天 and the
 * time for yesterday, and the plain date otherwise. It also covers the choice of a 12 or 24 hour
 * clock from the locale, stamps given in seconds or milliseconds, and formatter patterns. Most
 * cases pass now explicitly, so results don't depend on the day of the run. Time zone and locale
 * name are process-wide, so the fixture sets them before each test and puts them back or clears
 * them afterwards.
 */
#include "src/common/help/DateCategory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/core/AppHome.h"
#include "platform/core/Strings.h"

namespace {

using help::Date;
using help::HourClock;

// A fixed time zone and the Chinese locale's names, restored afterwards.
class DateTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied before useZone runs, since setenv may invalidate the pointer from getenv. nullopt
        // keeps an unset TZ apart from an empty one.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        // POSIX offsets count westwards, so CST-8 is eight hours ahead of UTC.
        useZone("CST-8");
        help::DateFormatter::setCurrentLocaleName("zh_CN");
    }
    void TearDown() override {
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        help::DateFormatter::setCurrentLocaleName("");
    }
    static void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ; some local time calls need not read it again by
        // themselves.
        tzset();
    }
    static Date at(int year, int month, int day, int hour, int minute, int second = 0) {
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        // Lets mktime work out whether daylight saving applies. A fixed 0 would move summer times
        // by an hour in zones that have it.
        parts.tm_isdst = -1;
        return std::chrono::time_point_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::from_time_t(std::mktime(&parts)));
    }
    std::optional<std::string> savedTz_;
};

struct TimeCase {
    Date date;
    std::string expected;
};

TEST_F(DateTextTest, FormattedTimeOnATwentyFourHourClock) {
    const Date now = at(2026, 12, 31, 10, 0);
    // Calendar days count, not elapsed hours. With now at 10:00, 00:05 on the 30th is almost 34
    // hours back and still yesterday, while 00:30 on the next day is only 14.5 hours ahead and
    // gets a date.
    const TimeCase cases[] = {
        {at(2026, 12, 31, 8, 15), "08:15"},       {at(2026, 12, 31, 0, 0), "00:00"},
        {at(2026, 12, 31, 23, 59), "23:59"},      {at(2026, 12, 30, 22, 0), "昨天 22:00"},
        {at(2026, 12, 30, 23, 30), "昨天 23:30"}, {at(2026, 12, 30, 0, 5), "昨天 00:05"},
        {at(2026, 12, 29, 23, 59), "2026-12-29"}, {at(2027, 1, 1, 0, 30), "2027-01-01"},
        {at(2025, 12, 31, 9, 0), "2025-12-31"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(help::formattedTime(c.date, now, HourClock::TwentyFourHour), c.expected);
}

TEST_F(DateTextTest, YesterdayAndTodayAcrossTheYearEnd) {
    // 31 December is day 365 of 2026 and 1 January is day 1 of 2027, so comparing day numbers
    // within a year would miss this yesterday.
    const Date newYear = at(2027, 1, 1, 9, 0);
    EXPECT_EQ(help::formattedTime(at(2026, 12, 31, 23, 30), newYear, HourClock::TwentyFourHour),
              "昨天 23:30");
    EXPECT_EQ(help::formattedTime(at(2026, 12, 30, 12, 0), newYear, HourClock::TwentyFourHour), "2026-12-30");
    EXPECT_EQ(help::formattedTime(at(2027, 1, 1, 0, 1), newYear, HourClock::TwentyFourHour), "00:01");

    const Date lastDay = at(2026, 12, 30, 18, 0);
    EXPECT_EQ(help::formattedTime(at(2026, 12, 29, 23, 30), lastDay, HourClock::TwentyFourHour),
              "昨天 23:30");
    // Later than now but on the same day, so it still shows the time alone.
    EXPECT_EQ(help::formattedTime(at(2026, 12, 30, 23, 30), lastDay, HourClock::TwentyFourHour), "23:30");
}

TEST_F(DateTextTest, FormattedTimeOnATwelveHourClock) {
    const Date now = at(2026, 12, 31, 23, 59, 59);
    // For today the word changes at 7:00, 12:00 and 18:00, and hours 0 and 12 are both written as
    // 12. Yesterday uses a coarser split: 23:30 is 下午11:30, not 晚上, and the space stands before
    // the word instead of after it.
    const TimeCase cases[] = {
        {at(2026, 12, 31, 0, 10), "凌晨 12:10"},      {at(2026, 12, 31, 5, 0), "凌晨 5:00"},
        {at(2026, 12, 31, 6, 59), "凌晨 6:59"},       {at(2026, 12, 31, 7, 0), "上午 7:00"},
        {at(2026, 12, 31, 11, 59), "上午 11:59"},     {at(2026, 12, 31, 12, 0), "下午 12:00"},
        {at(2026, 12, 31, 17, 30), "下午 5:30"},      {at(2026, 12, 31, 18, 0), "晚上 6:00"},
        {at(2026, 12, 31, 23, 59), "晚上 11:59"},     {at(2026, 12, 30, 15, 20), "昨天 下午3:20"},
        {at(2026, 12, 30, 23, 30), "昨天 下午11:30"}, {at(2026, 12, 29, 15, 20), "2026-12-29"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(help::formattedTime(c.date, now, HourClock::TwelveHour), c.expected);
}

TEST_F(DateTextTest, TheClockStyleFollowsTheLocale) {
    help::DateFormatter::setCurrentLocaleName("en_US");
    EXPECT_EQ(help::currentHourClock(), HourClock::TwelveHour);
    const Date now = at(2026, 12, 31, 20, 0);
    // Without a clock argument the style comes from the current locale. The words for the parts of
    // the day stay Chinese even under en_US.
    EXPECT_EQ(help::formattedTime(at(2026, 12, 31, 19, 5), now), "晚上 7:05");
    help::DateFormatter::setCurrentLocaleName("de_DE");
    EXPECT_EQ(help::currentHourClock(), HourClock::TwentyFourHour);
    EXPECT_EQ(help::formattedTime(at(2026, 12, 31, 19, 5), now), "19:05");
}

TEST_F(DateTextTest, CalendarDaysHoldAcrossADaylightSavingChange) {
    useZone("EST5EDT,M3.2.0,M11.1.0");
    // 8 March 2026 is 23 hours long there.
    const Date now = at(2026, 3, 9, 0, 30);
    // These moments are 23 hours apart. Taking 24 hours from now would land at 23:30 on the 7th
    // and call the wrong day yesterday.
    EXPECT_EQ(help::formattedTime(at(2026, 3, 8, 0, 30), now, HourClock::TwentyFourHour), "昨天 00:30");
    EXPECT_EQ(help::formattedTime(at(2026, 3, 7, 23, 59), now, HourClock::TwentyFourHour), "2026-03-07");
}

TEST_F(DateTextTest, MillisecondTimeStamps) {
    const Date fromMillis = help::dateWithTimeIntervalInMilliSecondSince1970(1767225600123.0);
    const Date fromSeconds = help::dateWithTimeIntervalInMilliSecondSince1970(1767225600.123);
    EXPECT_EQ((fromMillis - fromSeconds).count(), 0);

    // The bound itself still counts as seconds. One more is read as milliseconds, so 140000000001
    // becomes 140000000.001 seconds.
    const Date bound = help::dateWithTimeIntervalInMilliSecondSince1970(140000000000.0);
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(bound.time_since_epoch()).count(), 140000000000);
    const Date above = help::dateWithTimeIntervalInMilliSecondSince1970(140000000001.0);
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(above.time_since_epoch()).count(), 140000000);

    const Date now = at(2026, 1, 1, 12, 0);
    // The stamp is midnight UTC on 1 January 2026, which is 08:00 in the fixture's zone and the
    // same day as now.
    EXPECT_EQ(help::formattedTimeFromTimeInterval(1767225600123, now, HourClock::TwentyFourHour), "08:00");
    // Garbage stamps from a message still give a text.
    for (double junk : {1e300, -1e300, std::nan("")}) {
        // Huge values and NaN fit no integer count of milliseconds, and converting them directly
        // is undefined in C++. The text itself is left open; it just must not be empty.
        EXPECT_FALSE(help::formattedTime(help::dateWithTimeIntervalInMilliSecondSince1970(junk), now,
                                         HourClock::TwentyFourHour)
                         .empty());
    }
}

TEST_F(DateTextTest, FormatterPatterns) {
    const Date date = at(2026, 3, 5, 14, 7, 9);
    EXPECT_EQ(help::DateFormatter::defaultDateFormatter().stringFromDate(date), "2026-03-05 14:07:09");
    // Single letters give unpadded numbers, so 14:07:09 becomes 2:7:9 PM. Quoted text is copied as
    // it is, and two quotes give one apostrophe.
    auto formatter = help::DateFormatter::dateFormatterWithFormat("yy/M/d h:m:s a 'at' EEEE '' EEE");
    // Set on this formatter, it overrides the fixture's zh_CN, so day names and PM come out in
    // English.
    formatter.setLocaleName("en_US");
    EXPECT_EQ(formatter.stringFromDate(date), "26/3/5 2:7:9 PM at Thursday ' Thu");
}

}  // namespace
