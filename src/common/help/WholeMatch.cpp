/*
 * Runs a Perl-style regular expression against a whole UTF-8 text by way of Qt.
 */
#include "src/common/help/WholeMatch.h"

#include <QRegularExpression>
#include <QString>

#include "platform/core/Strings.h"

namespace help {

bool wholeMatch(std::string_view text, std::string_view pattern) {
    // Checked first, because fromUtf8 would turn bad bytes into replacement characters, which a
    // pattern could match.
    if (!core::isValidUtf8(text)) return false;
    // Without the anchors, the pattern "b" would match inside "abc".
    QRegularExpression expression(QRegularExpression::anchoredPattern(
        QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size()))));
    return expression.match(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))).hasMatch();
}

}  // namespace help
