/*
 * Keeps uploaded files and the addresses attached to content items in memory. A client's upload
 * passes the capacity check and gets a fresh name, while sample data goes in under its own name;
 * both have their type read from the leading bytes.
 */
#include "tools/sample-server/UploadStore.h"

namespace sample {
namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// The slash keeps pairs apart that would otherwise join alike: "1" with "23" gives "1/23", "12"
// with "3" gives "12/3".
std::string attachmentKey(std::string_view type, std::string_view contentId) {
    return std::string(type) + "/" + std::string(contentId);
}

}  // namespace

UploadStore::UploadStore(std::size_t capacityBytes) : capacity_(capacityBytes) {}

std::optional<std::string> UploadStore::store(std::string_view clientName, std::string bytes) {
    if (!fits(bytes.size())) return std::nullopt;
    // The counter gives two uploads of the same client name different addresses: a first upload of
    // "a b.jpg" becomes "1_a_b.jpg".
    const std::string name = std::to_string(++counter_) + "_" + safeName(clientName);
    used_ += bytes.size();
    // Braces evaluate from left to right, so the type is read before the bytes are moved away.
    files_[name] = File{sniffContentType(bytes), std::make_shared<const std::string>(std::move(bytes))};
    return name;
}

// Bytes put here are not added to used_, so the capacity applies to what store takes in.
void UploadStore::put(std::string name, std::string bytes) {
    std::string type = sniffContentType(bytes);
    files_[std::move(name)] = File{std::move(type), std::make_shared<const std::string>(std::move(bytes))};
}

std::optional<UploadStore::File> UploadStore::find(std::string_view name) const {
    const auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

void UploadStore::attach(std::string_view type, std::string_view contentId, std::string url) {
    attachments_[attachmentKey(type, contentId)].push_back(std::move(url));
}

std::vector<std::string> UploadStore::attachments(std::string_view type, std::string_view contentId) const {
    const auto it = attachments_.find(attachmentKey(type, contentId));
    return it == attachments_.end() ? std::vector<std::string>{} : it->second;
}

std::string UploadStore::sniffContentType(std::string_view bytes) {
    if (startsWith(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n")) return "image/png";
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return "image/gif";
    // The length test keeps both substr calls within the data; the marker sits at offset 4 and the
    // brand that picks the type follows at 8.
    if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp") {
        return bytes.substr(8, 2) == "qt" ? "video/quicktime" : "video/mp4";
    }
    return "application/octet-stream";
}

// Works byte by byte on the first 64 bytes, so a two-byte UTF-8 letter becomes "__". "../a" gives
// ".._a", ".." gives "file.." and an empty name gives "file". The loaders also use it as a test,
// accepting only names it returns unchanged.
std::string UploadStore::safeName(std::string_view clientName) {
    std::string name;
    for (char c : clientName.substr(0, 64)) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '-';
        name += safe ? c : '_';
    }
    // A name of dots alone would read as a path step.
    if (name.find_first_not_of('.') == std::string::npos) name = "file" + name;
    return name;
}

}  // namespace sample
