#pragma once

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// What a program's start-up image is made of, read from its ELF file as the dynamic loader
// reads it: the libraries the file names (its DT_NEEDED entries), and those they name in turn.
class ElfImage {
  public:
    // The DT_NEEDED entries of a 64-bit little-endian ELF file, in order; nothing (and why)
    // when the file is not one or cannot be read.
    static std::optional<std::vector<std::string>> needed(const std::string& path,
                                                          std::string* error = nullptr);
    // Every library the loader maps before main, by name: the program's needed libraries and
    // theirs, found in the system's library folders. A name found nowhere is kept as it is.
    static std::vector<std::string> startupLibraries(const std::string& path);
};

}  // namespace e2e
