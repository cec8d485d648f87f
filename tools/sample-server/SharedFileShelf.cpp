/*
 * Holds the shared files listed in files.json, with their bytes in memory, and records which user
 * has downloaded which. Entries describe what a list shows, while a separate map from file name to
 * type and bytes answers requests, so entries naming the same file share one copy. Loading fills a
 * fresh shelf and replaces the current one only when everything was accepted.
 */
#include "tools/sample-server/SharedFileShelf.h"

#include <array>
#include <cstdio>

#include "tools/sample-server/SampleDataFile.h"
#include "tools/sample-server/UploadStore.h"

namespace sample {
namespace {

// "0" is not accepted for an entry because list uses it to mean every kind.
bool isKind(const std::string& kind) {
    return kind == "1" || kind == "2" || kind == "3" || kind == "4";
}

// The size test must come first: with a shorter text the subtraction would wrap around and substr
// would throw.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

bool SharedFileShelf::load(const core::Value& data, const std::filesystem::path& folder, std::string* error) {
    SharedFileShelf loaded;
    // Reads one named file into the new shelf, once however many entries use it. Requiring a name
    // that safeName leaves unchanged keeps out separators, so the path stays directly inside
    // folder.
    auto take = [&](const std::string& file) -> bool {
        if (file.empty() || UploadStore::safeName(file) != file) {
            *error = "\"" + file + "\" is not a plain file name";
            return false;
        }
        if (loaded.served_.count(file)) return true;
        auto bytes = readFileBytes(folder / file, error);
        if (!bytes) return false;
        loaded.served_[file] =
            Served{contentTypeOf(file), std::make_shared<const std::string>(std::move(*bytes))};
        return true;
    };
    for (const auto& record : data["files"].items()) {
        Entry entry{record["id"].toString(),   record["name"].toString(),  record["kind"].toString(),
                    record["file"].toString(), record["image"].toString(), record["datetime"].toString()};
        // find searches the entries accepted so far, so the second of two records with the same id
        // is the one refused.
        if (entry.id.empty() || entry.name.empty() || !isKind(entry.kind) || loaded.find(entry.id)) {
            *error = "file " + entry.id + " needs a unique \"id\", a \"name\" and a \"kind\" from 1 to 4";
            return false;
        }
        // Both names are required: an empty "image" fails the load just as an empty "file" does.
        // After this line served_ is sure to hold entry.file, which the size lookup below relies
        // on.
        if (!take(entry.file) || !take(entry.image)) return false;
        entry.bytes = loaded.served_[entry.file].bytes->size();
        loaded.entries_.push_back(std::move(entry));
    }
    for (const auto& member : data["members"].items()) loaded.members_.push_back(member.toString());
    *this = std::move(loaded);
    return true;
}

// The pointers lead into entries_ and are valid only until the next successful load.
std::vector<const SharedFileShelf::Entry*> SharedFileShelf::list(std::string_view kind) const {
    std::vector<const Entry*> found;
    for (const auto& entry : entries_) {
        if (kind.empty() || kind == "0" || entry.kind == kind) found.push_back(&entry);
    }
    return found;
}

const SharedFileShelf::Entry* SharedFileShelf::find(std::string_view id) const {
    for (const auto& entry : entries_) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// The returned copy shares the bytes through its shared_ptr, so they outlive a later load.
std::optional<SharedFileShelf::Served> SharedFileShelf::serve(std::string_view file) const {
    const auto it = served_.find(file);
    if (it == served_.end()) return std::nullopt;
    return it->second;
}

// Marking the same user twice changes nothing, as the users are kept in a set. The marks are lost
// when load succeeds again, since the new shelf starts without any.
void SharedFileShelf::markDownloaded(std::string_view id, std::string_view userId) {
    downloads_[std::string(id)].insert(std::string(userId));
}

bool SharedFileShelf::hasDownloaded(std::string_view id, std::string_view userId) const {
    const auto it = downloads_.find(id);
    return it != downloads_.end() && it->second.count(std::string(userId)) > 0;
}

// The unit changes at 1048576 bytes: 364544 gives "356.0K", and one byte under the limit still
// gives "1024.0K".
std::string SharedFileShelf::sizeText(std::size_t bytes) {
    char text[32];
    if (bytes >= (std::size_t{1} << 20)) {
        std::snprintf(text, sizeof text, "%.1fM", static_cast<double>(bytes) / (1 << 20));
    } else {
        std::snprintf(text, sizeof text, "%.1fK", static_cast<double>(bytes) / 1024);
    }
    return text;
}

// Endings are compared with case, so "A.JPG" falls through to the general type. Keep the array
// size equal to the number of rows: a spare slot would have an empty ending, which matches every
// name.
std::string SharedFileShelf::contentTypeOf(std::string_view file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes{{
        {".jpg", "image/jpeg"},
        {".png", "image/png"},
        {".mp4", "video/mp4"},
        {".mp3", "audio/mpeg"},
        {".pdf", "application/pdf"},
        {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {".doc", "application/msword"},
    }};
    for (const auto& [ending, type] : kTypes) {
        if (endsWith(file, ending)) return std::string(type);
    }
    return "application/octet-stream";
}

}  // namespace sample
