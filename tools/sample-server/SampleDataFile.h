#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace sample {

// Reads a whole file. Nothing (and a reason in error) when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& file, std::string* error);

// A JSON file of the sample data. Addresses of the server itself are written "${baseurl}/...";
// the placeholder becomes the running server's address (its port is only known at start).
// Null, with a reason in error, when the file is missing or not strict JSON.
core::Value readDataFile(const std::filesystem::path& file, std::string_view baseUrl, std::string* error);

}  // namespace sample
