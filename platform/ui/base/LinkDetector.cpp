/*
 * Finds web addresses, e-mail addresses and phone numbers in a text and answers them by position,
 * each with a URL made for it. The patterns run one after another into a single list, and a match
 * that overlaps one already there is dropped, so the order of the passes decides which kind wins.
 * Ranges count the UTF-16 units of the converted QString, not the bytes of the UTF-8 text passed
 * in.
 */
#include "platform/ui/base/LinkDetector.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>

namespace ui {

namespace {

// Characters that end an address: white space, quotes and brackets, Chinese characters and
// the full-width punctuation of Chinese text.
const QString kStop =
    QStringLiteral("\\s<>\"'`{}|\\\\^\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}");

const QRegularExpression& webPattern() {
    static const QRegularExpression re(
        QStringLiteral("(?:(?:https?|ftp)://|www\\.)[^%1]+"
                       "|(?<![A-Za-z0-9.@-])[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9-]+)*"
                       "\\.(?:com|cn|net|org|edu|gov|info|io|me|cc|tv|top|xyz|hk|tw|jp|uk|de)(?![A-Za-z0-9-])"
                       "(?:[/?#][^%1]*)?")
            .arg(kStop),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& emailPattern() {
    static const QRegularExpression re(
        QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}"));
    return re;
}

// One digit, 5 to 18 digits, spaces or hyphens, and a last digit; not next to a letter, a digit or
// a dot, which keeps out decimals and version numbers.
const QRegularExpression& phonePattern() {
    static const QRegularExpression re(QStringLiteral("(?<![\\w.])\\+?\\d[\\d -]{5,18}\\d(?![\\w.])"));
    return re;
}

// Punctuation that closes a sentence rather than the address.
int trimmedLength(const QString& text, int start, int length) {
    // Works back from the end and stops at the first other character: a match ending in "x)."
    // loses two.
    static const QString trailing = QStringLiteral(".,;:!?)]");
    while (length > 0 && trailing.contains(text.at(start + length - 1))) --length;
    return length;
}

bool overlaps(const std::vector<LinkDetector::Match>& found, qsizetype start, qsizetype length) {
    // The comparisons are strict, so a match may begin right where another ends.
    return std::any_of(found.begin(), found.end(), [&](const LinkDetector::Match& m) {
        return qsizetype(m.range.location) < start + length && start < qsizetype(m.range.end());
    });
}

int digitCount(const QString& s) {
    return int(std::count_if(s.begin(), s.end(), [](QChar c) { return c.isDigit(); }));
}

}  // namespace

std::vector<LinkDetector::Match> LinkDetector::matches(std::string_view text) const {
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    std::vector<Match> found;
    auto add = [&](qsizetype start, qsizetype length, std::string url, Kind kind) {
        if (length <= 0 || overlaps(found, start, length)) return;
        found.push_back({{std::size_t(start), std::size_t(length)}, std::move(url), kind});
    };
    if (types_ & Link) {
        // E-mail first: its domain would otherwise read as a bare host.
        for (auto it = emailPattern().globalMatch(s); it.hasNext();) {
            auto m = it.next();
            add(m.capturedStart(), m.capturedLength(), "mailto:" + m.captured().toStdString(), Kind::Email);
        }
        for (auto it = webPattern().globalMatch(s); it.hasNext();) {
            auto m = it.next();
            const int length = trimmedLength(s, int(m.capturedStart()), int(m.capturedLength()));
            QString address = s.mid(m.capturedStart(), length);
            // The URL needs a scheme, but the range still covers only what stands in the text.
            if (!address.contains(QStringLiteral("://"))) address.prepend(QStringLiteral("http://"));
            add(m.capturedStart(), length, address.toStdString(), Kind::Web);
        }
    }
    if (types_ & PhoneNumber) {
        for (auto it = phonePattern().globalMatch(s); it.hasNext();) {
            auto m = it.next();
            const QString number = m.captured();
            // Spaces and hyphens count towards the pattern's length, so "1 - 2 - 3" matches with
            // only three digits.
            if (digitCount(number) < 7) continue;
            QString dial = number;
            // A leading plus is kept: "+1 234-5678" becomes "tel:+12345678".
            dial.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
            add(m.capturedStart(), m.capturedLength(), "tel:" + dial.toStdString(), Kind::Phone);
        }
    }
    // The list is grouped by kind until here. No two matches overlap, so the start alone settles
    // the order.
    std::sort(found.begin(), found.end(),
              [](const Match& a, const Match& b) { return a.range.location < b.range.location; });
    return found;
}

}  // namespace ui
