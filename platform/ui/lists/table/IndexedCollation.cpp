/*
 * Sorts texts into 27 index sections by their first character: a Latin letter, plain or
 * full-width, gives its section directly, another character is looked up by its pinyin reading,
 * and the rest fall into the last section.
 */
#include "platform/ui/lists/table/IndexedCollation.h"

#include "platform/core/Pinyin.h"

namespace ui {

namespace {

// Also the index of "#", which follows the 26 letters in titles_.
constexpr long kLetters = 26;

// Gives 0 to 25 for a letter of either case, -1 for anything else.
long letterSection(char32_t c) {
    if (c >= U'a' && c <= U'z') return static_cast<long>(c - U'a');
    if (c >= U'A' && c <= U'Z') return static_cast<long>(c - U'A');
    // Full-width letters, as Chinese keyboards type them.
    if (c >= U'\uFF21' && c <= U'\uFF3A') return static_cast<long>(c - U'\uFF21');
    if (c >= U'\uFF41' && c <= U'\uFF5A') return static_cast<long>(c - U'\uFF41');
    return -1;
}

}  // namespace

const IndexedCollation& IndexedCollation::currentCollation() {
    static const IndexedCollation collation;
    return collation;
}

IndexedCollation::IndexedCollation() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) titles_.emplace_back(1, letter);
    titles_.emplace_back("#");
}

long IndexedCollation::sectionForText(const std::string& text) const {
    const char32_t first = core::pinyin::firstCodePoint(text);
    long section = letterSection(first);
    if (section < 0) {
        const std::string_view syllable = core::pinyin::reading(first);
        // A reading that starts with "z" gives 'z' - 'a' = 25, the section titled "Z".
        if (!syllable.empty()) section = letterSection(static_cast<unsigned char>(syllable.front()));
    }
    return section < 0 ? kLetters : section;
}

}  // namespace ui
