/*
 * Reads and edits a range text: entries parted by commas, each an id followed by its codes, parted
 * by bars, as in "5|1|2,7|1". The methods split the text, look at or change the fields and return
 * a new text, leaving their argument alone.
 */
#include "src/posts/composer/PublishRange.h"

#include <vector>

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // "a,,b" gives "a", "" and "b", and an empty text gives one empty part, so the result is never
    // empty.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string join(const std::vector<std::string>& parts, char separator) {
    std::string text;
    for (const auto& part : parts) {
        // Skipping empty parts lets withRole add to an empty range without a leading comma.
        if (part.empty()) continue;
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

}  // namespace

bool PublishRange::hasRole(const std::string& range, char code) {
    for (const auto& entry : split(range, ',')) {
        const auto fields = split(entry, '|');
        // Field 0 is the id; starting at 1 keeps an id "1" from passing for the code '1'.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (fields[i] == std::string(1, code)) return true;
        }
    }
    return false;
}

std::string PublishRange::withRole(const std::string& range, const std::string& id, char code) {
    for (const auto& entry : split(range, ',')) {
        const auto fields = split(entry, '|');
        if (fields.empty() || fields[0] != id) continue;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (fields[i] == std::string(1, code)) return range;
        }
    }
    // A new code gets its own entry: "5|1" with '2' for "5" becomes "5|1,5|2".
    return join({range, id + "|" + code}, ',');
}

std::string PublishRange::withoutRole(const std::string& range, const std::string& id, char code) {
    std::vector<std::string> kept;
    for (const auto& entry : split(range, ',')) {
        auto fields = split(entry, '|');
        if (!fields.empty() && fields[0] == id) {
            std::vector<std::string> rest{fields[0]};
            for (std::size_t i = 1; i < fields.size(); ++i) {
                if (fields[i] != std::string(1, code)) rest.push_back(fields[i]);
            }
            // Taking '1' from "5" turns "5|1|2,7|1" into "5|2,7|1", but "5|1,7|1" into "7|1".
            if (rest.size() == 1) continue;  // no code left: the entry goes
            kept.push_back(join(rest, '|'));
        } else {
            kept.push_back(entry);
        }
    }
    const std::string result = join(kept, ',');
    // Without a bar no entry has a code left, so bare ids such as "7" give an empty range.
    return result.find('|') == std::string::npos ? std::string() : result;
}
