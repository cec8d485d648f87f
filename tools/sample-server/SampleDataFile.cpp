/*
 * Reads a file whole, parses it as JSON and then walks the tree to put the server's address into
 * its strings. The address is filled in after parsing, so it needs no JSON escaping. Both readers
 * report failure through their return value and write error only then.
 */
#include "tools/sample-server/SampleDataFile.h"

#include <fstream>
#include <sstream>

#include "platform/core/Json.h"

namespace sample {
namespace {

constexpr std::string_view kPlaceholder = "${baseurl}";

void expand(core::Value& value, std::string_view baseUrl) {
    if (value.isString()) {
        std::string text = value.str();
        bool changed = false;
        // The search resumes behind the inserted address, so the loop ends even if that address
        // held the placeholder. With a 21-character address, "${baseurl}/a" matches at 0 and the
        // next search starts at 21, the slash.
        for (std::size_t at = text.find(kPlaceholder); at != std::string::npos;
             at = text.find(kPlaceholder, at + baseUrl.size())) {
            text.replace(at, kPlaceholder.size(), baseUrl);
            changed = true;
        }
        if (changed) value.setString(std::move(text));
    } else if (value.isArray()) {
        for (auto item : value.items()) expand(item, baseUrl);
    } else if (value.isDictionary()) {
        // Only the members' values are expanded; a placeholder in a key stays as it is.
        for (auto [key, member] : value.members()) expand(member, baseUrl);
    }
}

}  // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::ostringstream bytes;
    // An empty file inserts nothing and sets the stream's failbit, yet str() still gives an empty
    // string, so it counts as read.
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

core::Value readDataFile(const std::filesystem::path& file, std::string_view baseUrl, std::string* error) {
    const auto text = readFileBytes(file, error);
    if (!text) return {};
    core::Value value = core::json::parse(*text);
    if (value.isNull()) {
        *error = file.string() + " is not a JSON object or array";
        return {};
    }
    expand(value, baseUrl);
    return value;
}

}  // namespace sample
