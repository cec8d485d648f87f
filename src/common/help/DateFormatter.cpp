/*
 * Writes dates from a pattern of letters, in local time. stringFromDate() walks the pattern, hands
 * each run of one repeated letter to field(), and copies quoted text and other characters through.
 * Names of months and days and the AM/PM texts come from the formatter's own locale if it has one,
 * otherwise from the process-wide locale that setCurrentLocaleName() replaces.
 */
#include "src/common/help/DateFormatter.h"

#include <QLocale>
#include <cstdio>
#include <ctime>

#include "src/common/help/LocalTime.h"

namespace help {

namespace {

std::string padded(long long number, int width) {
    // The width counts digits only and the sign goes in front: -5 at width 2 gives "-05". A longer
    // number is never shortened.
    std::string digits = std::to_string(number < 0 ? -number : number);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return number < 0 ? "-" + digits : digits;
}

std::string field(char letter, int count, const std::tm& parts, int millis, const QLocale& locale) {
    const QLocale::FormatType form = count >= 4 ? QLocale::LongFormat : QLocale::ShortFormat;
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    const int hour12 = parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
    switch (letter) {
        case 'y':
            // Exactly two letters cut the year to its last two digits, so 2024 gives "24". Any
            // other count is a minimum width.
            return count == 2 ? padded((parts.tm_year + 1900) % 100, 2) : padded(parts.tm_year + 1900, count);
        case 'M':
        case 'L':
            // Three letters give the short month name and four or more the long one; one or two
            // give the number.
            if (count >= 3) return locale.monthName(parts.tm_mon + 1, form).toStdString();
            return padded(parts.tm_mon + 1, count);
        case 'd':
            return padded(parts.tm_mday, count);
        case 'H':
            return padded(parts.tm_hour, count);
        case 'h':
            return padded(hour12, count);
        case 'K':
            return padded(parts.tm_hour % 12, count);
        case 'k':
            // Counts the day's hours from 1 to 24, so midnight is 24.
            return padded(parts.tm_hour == 0 ? 24 : parts.tm_hour, count);
        case 'm':
            return padded(parts.tm_min, count);
        case 's':
            return padded(parts.tm_sec, count);
        case 'S':
            // Takes leading digits of the three-digit fraction: 45 ms is "045", so "S" gives "0"
            // and "SS" gives "04". More than three letters add nothing.
            return padded(millis, 3).substr(0, static_cast<std::size_t>(std::min(count, 3)));
        case 'a':
            return (parts.tm_hour < 12 ? locale.amText() : locale.pmText()).toStdString();
        case 'E':
            // std::tm numbers Sunday 0, but QLocale numbers the days from Monday 1 to Sunday 7.
            return locale.dayName(parts.tm_wday == 0 ? 7 : parts.tm_wday, form).toStdString();
        default:
            // Letters without a meaning here are written out as they stand in the pattern.
            return std::string(static_cast<std::size_t>(count), letter);
    }
}

bool isPatternLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

QLocale& currentLocale() {
    // One object for the whole process, returned by reference so that setCurrentLocaleName() can
    // assign to it.
    static QLocale locale;
    return locale;
}

}  // namespace

DateFormatter DateFormatter::dateFormatter() {
    return DateFormatter();
}

DateFormatter DateFormatter::dateFormatterWithFormat(std::string format) {
    DateFormatter formatter;
    formatter.setDateFormat(std::move(format));
    return formatter;
}

DateFormatter DateFormatter::defaultDateFormatter() {
    return dateFormatterWithFormat("yyyy-MM-dd HH:mm:ss");
}

std::string DateFormatter::stringFromDate(Date date) const {
    const QLocale locale =
        localeName_.empty() ? currentLocale() : QLocale(QString::fromStdString(localeName_));
    const LocalTime local = LocalTime::of(date);
    std::string out;
    const std::string& f = format_;
    for (std::size_t i = 0; i < f.size();) {
        char c = f[i];
        if (isPatternLetter(c)) {
            std::size_t run = i;
            while (run < f.size() && f[run] == c) ++run;
            // The run length selects the form: for "HH:mm" at 09:05 the first run is "HH" with
            // count 2 and gives "09", then ":" is copied.
            out += field(c, static_cast<int>(run - i), local.parts, local.millis, locale);
            i = run;
        } else if (c == '\'') {
            // Two quotes in a row outside a literal stand for one quote character and do not open
            // a literal.
            if (i + 1 < f.size() && f[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            // A quoted literal; '' inside it is one quote.
            for (++i; i < f.size(); ++i) {
                if (f[i] == '\'') {
                    if (i + 1 < f.size() && f[i + 1] == '\'') {
                        out += '\'';
                        ++i;
                        continue;
                    }
                    // Steps past the closing quote so that the outer loop goes on behind it. If no
                    // closing quote comes, the rest of the pattern is taken as literal text.
                    ++i;
                    break;
                }
                out += f[i];
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void DateFormatter::setCurrentLocaleName(const std::string& name) {
    // An empty name goes back to the system's locale.
    currentLocale() = name.empty() ? QLocale::system() : QLocale(QString::fromStdString(name));
}

bool DateFormatter::currentLocaleUses12HourClock() {
    // Qt marks AM/PM in a time format with "AP", "ap" or "a", so a letter "a" in the locale's
    // short format is taken as the sign of a 12-hour clock.
    return currentLocale().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

}  // namespace help
