#pragma once

#include <string>

#include "platform/core/Value.h"

namespace core {

// A dictionary kept in one JSON file, as the stored state (defaults, keychain) keeps it.
class JsonFile {
  public:
    // The dictionary in the file; empty when there is none. A file that cannot be read as a
    // JSON object is logged and moved aside to <path>.corrupt, so the next save does not
    // destroy what someone may still want to look at.
    static Value loadDictionary(const std::string& path);
    // Writes atomically, owner-only unless another mode is given.
    static bool save(const std::string& path, const Value& dictionary, unsigned mode = 0600);
};

}  // namespace core
