#include "src/common/teachcommon/viewcontrollers/class/files/DownloadedFiles.h"

#include <algorithm>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Utf8.h"

namespace DownloadedFiles {
namespace {

constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxEndingBytes = 16;

std::string recordPath() {
    return core::AppHome::library() + "/DownloadedFiles.json";
}

std::string documentPath(const std::string& name) {
    return core::AppHome::documents() + "/" + name;
}

// The longest prefix of at most `bytes` bytes that ends on a whole character.
std::string prefixOfBytes(const std::string& text, std::size_t bytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = std::max<std::size_t>(1, core::utf8SequenceLength(text, end));
        if (end + length > bytes) break;
        end += length;
    }
    return text.substr(0, end);
}

// The base name without control characters, leading dots or spaces; "" when nothing is left.
std::string cleaned(const std::string& name) {
    const std::string valid = core::sanitizedUtf8(name);
    const std::size_t slash = valid.find_last_of("/\\");
    std::string base = slash == std::string::npos ? valid : valid.substr(slash + 1);
    base.erase(std::remove_if(base.begin(), base.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
               base.end());
    const std::size_t start = base.find_first_not_of(". ");
    base = start == std::string::npos ? std::string() : base.substr(start);
    const std::size_t last = base.find_last_not_of(' ');
    base = last == std::string::npos ? std::string() : base.substr(0, last + 1);
    if (base.size() <= kMaxNameBytes) return base;
    const std::size_t dot = base.rfind('.');
    const std::string ending =
        dot != std::string::npos && base.size() - dot <= kMaxEndingBytes ? base.substr(dot) : std::string();
    return prefixOfBytes(base.substr(0, base.size() - ending.size()), kMaxNameBytes - ending.size()) + ending;
}

// "name (n).ext"
std::string numbered(const std::string& name, int n) {
    const std::size_t dot = name.rfind('.');
    const bool hasEnding = dot != std::string::npos && dot > 0;
    const std::string stem = hasEnding ? name.substr(0, dot) : name;
    const std::string ending = hasEnding ? name.substr(dot) : std::string();
    return stem + " (" + std::to_string(n) + ")" + ending;
}

bool claimedByAnother(const core::Value& record, const std::string& name, const std::string& fileId) {
    for (const auto& [id, claimed] : record.members()) {
        if (id != fileId && claimed.toString() == name) return true;
    }
    return false;
}

}  // namespace

std::string safeName(const std::string& serverName, const std::string& fileId) {
    std::string name = cleaned(serverName);
    if (name.empty()) name = cleaned(fileId);
    return name.empty() ? "file" : name;
}

std::string destinationFor(const std::string& fileId, const std::string& serverName) {
    core::Value record = core::JsonFile::loadDictionary(recordPath());
    const std::string known = record[fileId].toString();
    if (!known.empty() && cleaned(known) == known) return documentPath(known);

    const std::string base = safeName(serverName, fileId);
    std::string name = base;
    for (int n = 2; core::files::exists(documentPath(name)) || claimedByAnother(record, name, fileId); ++n)
        name = numbered(base, n);
    record.set(fileId, name);
    core::JsonFile::save(recordPath(), record);
    return documentPath(name);
}

std::string temporaryFor(const std::string& fileId) {
    static const char* kHex = "0123456789abcdef";
    std::string key;
    for (unsigned char c : fileId.substr(0, 100)) {
        key += kHex[c >> 4];
        key += kHex[c & 15];
    }
    return core::AppHome::caches() + "/downloads/file-" + key + ".download";
}

std::optional<std::string> localFile(const std::string& fileId, const std::string& serverName) {
    const core::Value record = core::JsonFile::loadDictionary(recordPath());
    const std::string known = record[fileId].toString();
    if (!known.empty()) {
        if (cleaned(known) == known && core::files::exists(documentPath(known))) return documentPath(known);
        return std::nullopt;
    }
    // Never another file's: a name recorded for another id belongs to that one.
    const std::string guessed = safeName(serverName, fileId);
    if (!claimedByAnother(record, guessed, fileId) && core::files::exists(documentPath(guessed)))
        return documentPath(guessed);
    return std::nullopt;
}

}  // namespace DownloadedFiles
