#include "src/common/help/DateCategory.h"

#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <cstdio>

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

// One printf conversion of the number, from flags, width and precision already checked.
std::string convert(const std::string& spec, char conversion, double value) {
    char buffer[64];
    if (conversion == '@') {
        std::snprintf(buffer, sizeof buffer, "%g", value);
    } else if (std::string_view("fFeEgG").find(conversion) != std::string_view::npos) {
        std::snprintf(buffer, sizeof buffer, ("%" + spec + conversion).c_str(), value);
    } else {
        const double whole = std::isfinite(value) ? std::fmax(-9e18, std::fmin(9e18, value)) : 0;
        std::snprintf(buffer, sizeof buffer, ("%" + spec + "lld").c_str(), static_cast<long long>(whole));
    }
    return buffer;
}

// Fills the table's one-number format ("%d分钟前", "%.1f小时前"): an integer conversion takes the
// number truncated, a floating one takes it as it is. Only a plain conversion reaches snprintf.
std::string formatNumber(const std::string& pattern, double value) {
    static const QRegularExpression token(
        QStringLiteral(R"(%%|%([-+ 0#]*[0-9]{0,3}(?:\.[0-9]{0,3})?)(?:ll|l|h|q)?([diufFeEgG@]))"));
    const QString text = QString::fromStdString(pattern);
    std::string out;
    bool filled = false;
    qsizetype last = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(last, match.capturedStart() - last).toStdString();
        last = match.capturedEnd();
        if (match.captured(0) == QStringLiteral("%%")) {
            out += '%';
        } else if (filled) {
            out += match.captured(0).toStdString();
        } else {
            out += convert(match.captured(1).toStdString(), match.captured(2).toLatin1().at(0), value);
            filled = true;
        }
    }
    out += text.mid(last).toStdString();
    return out;
}

long long daysFromToday(Date date, Date now) {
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
            format = text(hour <= 6 ? 9 : hour <= 11 ? 10 : hour <= 17 ? 11 : 12);
        }
    } else if (days == -1) {
        format = text(clock == HourClock::TwentyFourHour ? 8 : 13);
    }
    return write(date, format);
}

std::string timeIntervalDescription(Date date, Date now) {
    const double t = std::chrono::duration_cast<Seconds>(date - now).count();
    if (t > -60) return text(1);
    if (t > -3600) return formatNumber(text(2), -t / 60);
    if (t > -86400) return formatNumber(text(3), -t / 3600);
    if (t > -2592000) return formatNumber(text(4), -t / 86400);
    if (t > -31536000) return write(date, text(5));
    return formatNumber(text(6), -t / 31536000);
}

std::string minuteDescription(Date date, Date now) {
    const long long days = daysFromToday(date, now);
    if (days == 0) return write(date, "ah:mm");
    if (days == -1) return core::format(text(7), {write(date, "ah:mm")});
    if (days > -7) return write(date, "EEEE ah:mm");
    return write(date, "yyyy-MM-dd ah:mm");
}

std::string formattedDateDescription(Date date, Date now) {
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(now - date).count();
    if (s <= 59) return text(1);
    if (s <= 3599) return formatNumber(text(2), static_cast<double>(s / 60));
    if (s <= 21599) return formatNumber(text(3), static_cast<double>(s / 3600));
    const long long days = daysFromToday(date, now);
    if (days == 0) return core::format(text(14), {write(date, "HH:mm")});
    if (days == -1) return core::format(text(7), {write(date, "HH:mm")});
    return write(date, "yyyy-MM-dd HH:mm");
}

double timeIntervalSince1970InMilliSecond(Date date) {
    return static_cast<double>(date.time_since_epoch().count());
}

Date dateWithTimeIntervalInMilliSecondSince1970(double value) {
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
