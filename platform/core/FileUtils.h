#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core::files {

// Writes to a temporary file beside the target, flushes it, then renames it over the target,
// so a crash mid-write leaves the old file whole. The new file is created with `mode`
// (stored state is the owner's only), never widened afterwards.
bool writeAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0600);
// Creates the folder and its missing parents, each owner-only (0700) from the start; folders
// that exist are left as they are. False when a part cannot be created or is not a folder.
bool createFolders(const std::string& path);
// Makes an existing folder owner-only (0700) when it is open to others; false when it cannot.
bool makeOwnerOnly(const std::string& folder);
std::optional<std::string> readAll(const std::string& path);
// The bytes of a regular file of at most maxBytes; nothing for a larger file, a device, a pipe,
// a folder or a missing file, so that a name such as /dev/zero cannot fill the memory.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes);
// Whether the path names something inside the folder, links followed in both (so a link in the
// folder to a file elsewhere is not inside). False when either does not exist.
bool isInside(const std::string& path, const std::string& folder);
bool exists(const std::string& path);
bool isDirectory(const std::string& path);
bool removeFile(const std::string& path);
// Total size in bytes of the regular files below a folder.
unsigned long long folderSize(const std::string& path);
// Removes everything inside a folder, keeping the folder.
bool clearFolder(const std::string& path);
// A path relative to the running program's own folder ("../lib/parents" beside bin/),
// normalised; empty when the program's place cannot be read.
std::string besideProgram(const std::string& relative);

}  // namespace core::files
