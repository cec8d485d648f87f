/*
 * Looks up localised texts in JSON tables and holds a few text helpers: URL form decoding, MD5 and
 * printf-like formatting. localized() loads a table through loadTable() the first time it is asked
 * for and keeps it under one mutex until reloadLocalizedTables() empties the cache. The other
 * functions keep no state.
 */
#include "platform/core/Strings.h"

#include <QCryptographicHash>

#include <map>
#include <mutex>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace core {

namespace {

struct Tables {
    std::mutex mutex;
    // The transparent std::less<> lets find() take a string_view without building a string for
    // each lookup.
    std::map<std::string, Value, std::less<>> byName;
};

Tables& tables() {
    static Tables t;
    return t;
}

Value loadTable(std::string_view name) {
    const std::string relative = "strings/" + std::string(name) + ".json";
    const std::string file = Resources::path(relative);
    if (file.empty()) {
        debugLog("Strings: no table " + relative);
        // An empty dictionary, not null, so that localized() caches it: a missing table is
        // searched for and logged once, not at every lookup.
        return Value::dictionary();
    }
    auto bytes = files::readAll(file);
    Value table = bytes ? json::parse(*bytes) : Value();
    if (!table.isDictionary()) {
        debugLog("Strings: table " + file + " is not a JSON object");
        return Value::dictionary();
    }
    return table;
}

}  // namespace

std::string localized(std::string_view key, std::string_view table) {
    auto& t = tables();
    // Held while the table is read too, so two threads never load the same one. loadTable() must
    // therefore not call localized(): the mutex is not recursive.
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(table);
    if (it == t.byName.end()) it = t.byName.emplace(std::string(table), loadTable(table)).first;
    Value text = it->second.get(key);
    return text.isString() ? text.str() : std::string(key);
}

void reloadLocalizedTables() {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    t.byName.clear();
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string formUrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
                   hexDigitValue(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a "+". The index then skips both digits, so this "+"
            // is not read again as a space.
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string md5Hex(std::string_view bytes) {
    QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(view, QCryptographicHash::Md5).toHex().toStdString();
}

// Flags and widths are skipped, not applied: "%05d" with the argument "7" gives "7". Arguments
// left over are ignored.
std::string format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        if (pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // A conversion: optional flags, width, precision and length, then its letter. The
        // argument is already text, so only the position matters.
        std::size_t j = i + 1;
        while (j < pattern.size() &&
               std::string_view("-+ #0123456789.lhqzjt").find(pattern[j]) != std::string_view::npos) {
            ++j;
        }
        if (j == pattern.size() ||
            std::string_view("@dDiuUxXoOfFeEgGsScCp").find(pattern[j]) == std::string_view::npos) {
            // Not a conversion, so the text stays. In "50% now" the scan takes the space as a flag
            // and stops at "n": "% " is copied here and "n" by the next round.
            out.append(pattern.substr(i, j - i));
            i = j - 1;
            continue;
        }
        if (next != args.end()) {
            out += *next++;
        } else {
            out += "(null)";
        }
        i = j;
    }
    return out;
}

}  // namespace core
