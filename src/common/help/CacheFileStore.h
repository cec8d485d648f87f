#pragma once

#include <optional>
#include <string>

#include "platform/core/Value.h"

// Files in the app's Caches folder addressed by a name, usually the address of a downloaded
// picture. An address ("scheme://...", http and https alike) is stored under the MD5 of the whole
// address plus its extension; a plain name "photo.jpg" is stored as Caches/photo.jpg. A plain
// name that is not stored falls back to the bundled resource of that file name; an address never
// does, so a bundled picture cannot stand in for a remote one.
class CacheFileStore {
  public:
    // The file's path; none for an empty name, or a plain name that would leave the Caches folder.
    static std::optional<std::string> getFilePathWithName(const std::string& name);
    static bool fileExistsWithName(const std::string& name);
    // A stored JSON array or object comes back as that value, anything else as its bytes (a string
    // value); null when there is nothing to read.
    static core::Value readFromFileWithName(const std::string& name);
    // Bytes (a string value) are written as they are, arrays and dictionaries as JSON; atomically.
    static bool writeToFile(const core::Value& object, const std::string& name);
    // Removes a stored file (never a folder, never a bundled resource).
    static bool removeFileWithName(const std::string& name);
};
