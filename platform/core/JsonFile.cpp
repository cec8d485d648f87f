/*
 * Keeps a dictionary in a JSON file. Loading gives a dictionary whatever happens, while saving
 * reports failure through its result.
 */
#include "platform/core/JsonFile.h"

#include <cstdio>

#include "platform/core/FileUtils.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace core {

Value JsonFile::loadDictionary(const std::string& path) {
    if (!files::exists(path)) return Value::dictionary();
    auto bytes = files::readAll(path);
    // A failed read and a failed parse both end as null, so the one test below catches them, along
    // with a file holding an array.
    Value parsed = bytes ? json::parse(*bytes) : Value();
    if (parsed.isDictionary()) return parsed;
    const std::string aside = path + ".corrupt";
    // The rename replaces a .corrupt file left from an earlier load.
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        debugLog("Stored state " + path + " is unreadable; moved to " + aside + ", starting empty");
    } else {
        debugLog("Stored state " + path + " is unreadable and cannot be moved aside; starting empty");
    }
    return Value::dictionary();
}

bool JsonFile::save(const std::string& path, const Value& dictionary, unsigned mode) {
    return files::writeAtomically(path, json::writePretty(dictionary), mode);
}

}  // namespace core
