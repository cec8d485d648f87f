#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Sizes of files and folders, for the settings screen's cache size.

// The item's size in bytes; 0 when nothing is there.
std::int64_t fileSizeAtPath(const std::string& path);
// Megabytes (bytes / 1048576) of every item below the folder, at all depths; 0 when the folder
// is missing.
float folderSizeAtPath(const std::string& path);
// folderSizeAtPath on a background thread; the completion runs on the main thread.
void folderSizeAsync(const std::string& path, std::function<void(float)> completion);
