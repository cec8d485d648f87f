/*
 * Maps names to files in the Caches folder and reads, writes and removes them.
 * getFilePathWithName() alone decides where a name is stored, and the other methods all start from
 * its answer. Reading and the existence test look for the stored file first and then for a bundled
 * resource, whereas writing and removing deal only with the stored one. Values are written as raw
 * bytes or JSON, and contentOf() turns bytes back into a value by looking at them.
 */
#include "src/common/help/CacheFileStore.h"

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Json.h"
#include "src/common/help/StringCategories.h"

namespace {

bool isAddress(const std::string& name) {
    std::size_t colon = name.find("://");
    // A scheme needs at least one character before "://", so "://x" is a plain name.
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = name[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // The first character must be a letter; later ones may also be digits, "+", "-" or ".".
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

// The text after the last ".", when it can serve as a file extension.
std::string extensionOf(const std::string& name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "data";
    std::string extension = name.substr(dot + 1);
    if (extension.size() > 16) return "data";
    for (char c : extension) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain) return "data";
    }
    return extension;
}

// The bundled resource a plain name falls back to: a regular file of the name's last component.
std::optional<std::string> bundledFile(const std::string& name) {
    if (isAddress(name) || name.find('\0') != std::string::npos) return std::nullopt;
    // Only the last component counts, so "icons/back.png" looks for the resource "back.png".
    std::string component = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    if (component.find('.') == std::string::npos || component == "." || component == "..")
        return std::nullopt;
    std::string path = core::Resources::path(component);
    if (path.empty() || !core::files::exists(path) || core::files::isDirectory(path)) return std::nullopt;
    return path;
}

core::Value contentOf(const std::string& bytes) {
    std::size_t first = bytes.find_first_not_of(" \t\r\n");
    // Only text that starts like an array or object is parsed. A stored "12" therefore comes back
    // as the string "12", and text that begins with a brace but is not valid JSON comes back as
    // its bytes.
    if (first != std::string::npos && (bytes[first] == '[' || bytes[first] == '{')) {
        core::Value parsed = core::json::parse(bytes);
        if (parsed.isArray() || parsed.isDictionary()) return parsed;
    }
    return core::Value(bytes);
}

}  // namespace

std::optional<std::string> CacheFileStore::getFilePathWithName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    std::string base;
    std::string extension = extensionOf(name);
    if (isAddress(name)) {
        // The hash turns an address with slashes and any length into a short, flat file name.
        base = help::md5(name);
    } else {
        // A plain name with a slash has no place in the cache, yet reading it can still find the
        // bundled resource of its last component.
        if (name.find('/') != std::string::npos) return std::nullopt;
        std::size_t dot = name.rfind('.');
        // "photo.jpg" splits into "photo" and "jpg"; "photo" has no dot and is stored as
        // "photo.data".
        base = dot == std::string::npos ? name : name.substr(0, dot);
    }
    return core::AppHome::caches() + "/" + base + "." + extension;
}

bool CacheFileStore::fileExistsWithName(const std::string& name) {
    auto path = getFilePathWithName(name);
    // A stored file takes precedence over a bundled one of the same name, in the same order as in
    // readFromFileWithName().
    if (path && core::files::exists(*path)) return true;
    return !name.empty() && bundledFile(name).has_value();
}

core::Value CacheFileStore::readFromFileWithName(const std::string& name) {
    auto path = getFilePathWithName(name);
    std::optional<std::string> source;
    if (path && core::files::exists(*path)) {
        source = path;
    } else if (!name.empty()) {
        source = bundledFile(name);
    }
    if (!source) return {};
    auto bytes = core::files::readAll(*source);
    if (!bytes) return {};
    return contentOf(*bytes);
}

bool CacheFileStore::writeToFile(const core::Value& object, const std::string& name) {
    auto path = getFilePathWithName(name);
    if (!path) return false;
    std::string bytes;
    if (object.isString()) {
        bytes = object.str();
    } else if (object.isArray() || object.isDictionary()) {
        bytes = core::json::write(object);
    } else {
        // Null, numbers and other scalars have no stored form, so nothing is written and an
        // existing file stays.
        return false;
    }
    // The folder may not exist yet, and the write needs it.
    if (!core::AppHome::ensureFolder(core::AppHome::caches())) return false;
    return core::files::writeAtomically(*path, bytes);
}

bool CacheFileStore::removeFileWithName(const std::string& name) {
    auto path = getFilePathWithName(name);
    if (!path || !core::files::exists(*path) || core::files::isDirectory(*path)) return false;
    return core::files::removeFile(*path);
}
