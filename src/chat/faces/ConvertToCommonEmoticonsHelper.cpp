/*
 * Swaps faces for text codes and back by running one replace pass per table pair over the whole
 * string. Both directions walk the same table, so an entry added to kEntries works both ways.
 */
#include "src/chat/faces/ConvertToCommonEmoticonsHelper.h"

#include <array>

#include "src/chat/faces/Emoji.h"
#include "src/common/help/StringCategories.h"

namespace {

struct Entry {
    int code;
    const char* text;
};

// Codes have to be unique: with two alike, the earlier entry would take every match on the way
// back to faces.
constexpr std::array<Entry, 35> kEntries = {{
    {0x1F60A, "[):]"},  {0x1F603, "[:D]"},  {0x1F609, "[;)]"},  {0x1F62E, "[:-o]"}, {0x1F60B, "[:p]"},
    {0x1F60E, "[(H)]"}, {0x1F621, "[:@]"},  {0x1F616, "[:s]"},  {0x1F633, "[:$]"},  {0x1F61E, "[:(]"},
    {0x1F62D, "[:'(]"}, {0x1F610, "[:|]"},  {0x1F607, "[(a)]"}, {0x1F62C, "[8o|]"}, {0x1F606, "[8-|]"},
    {0x1F631, "[+o(]"}, {0x1F385, "[<o)]"}, {0x1F634, "[|-)]"}, {0x1F615, "[*-)]"}, {0x1F637, "[:-#]"},
    {0x1F62F, "[:-*]"}, {0x1F60F, "[^o)]"}, {0x1F611, "[8-)]"}, {0x1F496, "[(|)]"}, {0x1F494, "[(u)]"},
    {0x1F319, "[(S)]"}, {0x1F31F, "[(*)]"}, {0x1F31E, "[(#)]"}, {0x1F308, "[(R)]"}, {0x1F61A, "[(})]"},
    {0x1F60D, "[({)]"}, {0x1F48B, "[(k)]"}, {0x1F339, "[(F)]"}, {0x1F342, "[(W)]"}, {0x1F44D, "[(D)]"},
}};

}  // namespace

// Built on the first call and then reused, so the UTF-8 form of each face is made once.
const std::vector<std::pair<std::string, std::string>>& ConvertToCommonEmoticonsHelper::table() {
    static const std::vector<std::pair<std::string, std::string>> entries = [] {
        std::vector<std::pair<std::string, std::string>> list;
        for (const Entry& e : kEntries) list.emplace_back(Emoji::emojiWithCode(e.code), e.text);
        return list;
    }();
    return entries;
}

std::string ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(std::string_view text) {
    std::string out(text);
    for (const auto& [face, code] : table()) out = help::replaceAll(std::move(out), face, code);
    return out;
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const core::Value& text) {
    if (!text.isString()) return {};
    return convertToSystemEmoticons(std::string_view(text.str()));
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(std::string_view text) {
    std::string out(text);
    // Every code opens with "[", closes with "]" and has neither inside, so no code is part of
    // another and the order of the passes does not matter.
    for (const auto& [face, code] : table()) out = help::replaceAll(std::move(out), code, face);
    return out;
}
