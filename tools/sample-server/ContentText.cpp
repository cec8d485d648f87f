/*
 * Turns HTML into one line of readable text and cuts short titles out of text. The first job is a
 * single pass that skips tags, decodes a few entities and sends everything visible through one
 * helper that collapses white space. The second walks UTF-8 by whole characters, so a cut does not
 * split a well-formed one.
 */
#include "tools/sample-server/ContentText.h"

#include <array>
#include <cctype>

namespace sample {
namespace {

// Reads the name out of what stands between "<" and ">": leading slashes are skipped, letters are
// lowered and the first other character ends it. "/P" and "br/" give "p" and "br", which match;
// "span" does not.
bool isBlockTag(std::string_view tag) {
    static constexpr std::array<std::string_view, 12> blocks{"p",  "br", "li", "div", "h1", "h2",
                                                             "h3", "h4", "h5", "h6",  "ul", "ol"};
    std::string name;
    for (char c : tag) {
        if (c == '/' && name.empty()) continue;
        if (!std::isalnum(static_cast<unsigned char>(c))) break;
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (auto block : blocks) {
        if (name == block) return true;
    }
    return false;
}

struct Entity {
    std::string_view name, text;
};
constexpr std::array<Entity, 6> kEntities{
    {{"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}};

// Length in bytes of the UTF-8 character that starts with this byte.
std::size_t characterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xe) return 3;
    if ((lead >> 3) == 0x1e) return 4;
    // A byte that cannot start a character counts as one, so a walk over broken text still moves
    // forward.
    return 1;
}

}  // namespace

std::string plainText(std::string_view html) {
    std::string text;
    bool space = false;
    auto put = [&](std::string_view piece) {
        for (char c : piece) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                // A space is only remembered here and written before the next visible character.
                // The result therefore has no space at its start or end, and "a <p> b" becomes "a
                // b".
                space = !text.empty();
                continue;
            }
            if (space) text += ' ';
            space = false;
            text += c;
        }
    };
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            // A "<" that is not closed drops the rest of the body.
            if (end == std::string_view::npos) break;
            if (isBlockTag(html.substr(i + 1, end - i - 1))) space = !text.empty();
            i = end + 1;
            continue;
        }
        if (html[i] == '&') {
            bool decoded = false;
            for (const auto& entity : kEntities) {
                if (html.substr(i, entity.name.size()) == entity.name) {
                    put(entity.text);
                    // Stepping past the whole entity means its decoded text is not read again:
                    // "&amp;lt;" gives "&lt;", not "<".
                    i += entity.name.size();
                    decoded = true;
                    break;
                }
            }
            if (decoded) continue;
        }
        put(html.substr(i, 1));
        ++i;
    }
    return text;
}

std::string titleOf(std::string_view text, std::size_t maxCharacters) {
    static constexpr std::array<std::string_view, 5> stops{"，", "。", "！", "？", "\n"};
    std::size_t at = 0;
    std::size_t characters = 0;
    while (at < text.size() && characters < maxCharacters) {
        for (auto stop : stops) {
            if (text.substr(at, stop.size()) == stop) return std::string(text.substr(0, at));
        }
        at += characterLength(static_cast<unsigned char>(text[at]));
        ++characters;
    }
    // Text of exactly maxCharacters characters ends here without an ellipsis. The test is ">="
    // because a character cut off at the end of the text can carry the position past it.
    if (at >= text.size()) return std::string(text);
    return std::string(text.substr(0, at)) + "…";
}

}  // namespace sample
