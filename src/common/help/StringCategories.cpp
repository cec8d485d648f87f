#include "src/common/help/StringCategories.h"

#include <QString>

#include "platform/core/Strings.h"
#include "src/common/help/WholeMatch.h"

namespace help {

namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::string md5(std::string_view text) {
    return core::md5Hex(text.substr(0, text.find('\0')));
}

bool containsStringIgnoringCase(std::string_view text, std::string_view part) {
    if (part.empty()) return false;
    return toQString(text).toLower().contains(toQString(part).toLower());
}

std::string telephoneWithReformat(std::string_view number) {
    std::string digits;
    for (char c : number) {
        if (c != '-' && c != ' ' && c != '(' && c != ')') digits += c;
    }
    return digits;
}

std::string transferred(std::string_view text) {
    std::string escaped(text);
    escaped = replaceAll(std::move(escaped), "&", "&amp;");
    escaped = replaceAll(std::move(escaped), "<", "&lt;");
    escaped = replaceAll(std::move(escaped), ">", "&gt;");
    escaped = replaceAll(std::move(escaped), "'", "&apos;");
    return replaceAll(std::move(escaped), "\"", "&quot;");
}

bool isChinese(std::string_view text) {
    return wholeMatch(text, "[\\x{4E00}-\\x{9FA5}]+");
}

}  // namespace help
