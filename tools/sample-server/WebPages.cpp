/*
 * Reads the .html files directly inside one folder into memory, keyed by file name with its
 * extension, so find() expects "help.html", not "help", and does not touch the disk.
 */
#include "tools/sample-server/WebPages.h"

#include "tools/sample-server/SampleDataFile.h"

namespace sample {

bool WebPages::load(const std::filesystem::path& folder, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".html") continue;
        auto bytes = readFileBytes(entry.path(), error);
        if (!bytes) return false;
        pages_[entry.path().filename().string()] = std::move(*bytes);
    }
    // A folder that cannot be opened skips the loop; ec tells it apart from an empty one.
    if (ec) {
        *error = "cannot list " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::optional<std::string> WebPages::find(std::string_view name) const {
    const auto it = pages_.find(name);
    if (it == pages_.end()) return std::nullopt;
    return it->second;
}

}  // namespace sample
