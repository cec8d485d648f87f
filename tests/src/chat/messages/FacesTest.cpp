// Faces and their text codes, both ways, as installations exchange them.
#include <gtest/gtest.h>

#include <set>

#include "src/chat/faces/ConvertToCommonEmoticonsHelper.h"
#include "src/chat/faces/Emoji.h"

namespace {

using Helper = ConvertToCommonEmoticonsHelper;

// Walks the whole table, so a new row is checked both ways without a new test, though the fixed
// count of 35 has to change with it.
TEST(Faces, EveryFaceOfTheTableGoesToItsCodeAndBack) {
    const auto& table = Helper::table();
    ASSERT_EQ(table.size(), 35u);
    std::set<std::string> faces, codes;
    for (const auto& [face, code] : table) {
        faces.insert(face);
        codes.insert(code);
        EXPECT_EQ(face.size(), 4u) << code << ": one character outside the BMP";
        EXPECT_EQ(Helper::convertToCommonEmoticons(face), code);
        EXPECT_EQ(Helper::convertToSystemEmoticons(std::string_view(code)), face);
        // Inside mixed text too.
        const std::string typed = "家长会" + face + "ok " + face + "😀";
        // 😀 has no row in the table and must pass through both ways, even right after a face that
        // is converted.
        const std::string wire = Helper::convertToCommonEmoticons(typed);
        EXPECT_EQ(wire, "家长会" + code + "ok " + code + "😀");
        EXPECT_EQ(Helper::convertToSystemEmoticons(core::Value(wire)), typed);
    }
    // Sets drop duplicates, so 35 in each proves that no two rows share a face or a code; a shared
    // code could not be turned back into the right face.
    EXPECT_EQ(faces.size(), 35u);
    EXPECT_EQ(codes.size(), 35u);
}

TEST(Faces, TableEntriesHaveTheAgreedCodes) {
    // The position is checked along with the pair, because the panel's list is compared with the
    // table index by index.
    const auto& table = Helper::table();
    EXPECT_EQ(table[0], std::make_pair(std::string("😊"), std::string("[):]")));
    EXPECT_EQ(table[10], std::make_pair(std::string("😭"), std::string("[:'(]")));
    EXPECT_EQ(table[29], std::make_pair(std::string("😚"), std::string("[(})]")));
    EXPECT_EQ(table[30], std::make_pair(std::string("😍"), std::string("[({)]")));
    EXPECT_EQ(table[34], std::make_pair(std::string("👍"), std::string("[(D)]")));
}

TEST(Faces, TextsThatAreNotCodesStayAsTheyAre) {
    struct Case {
        const char* sent;
        const char* shown;
    };
    // Only a complete code is replaced. "[):" lacks its closing bracket and stays, two codes side
    // by side both turn, and in "[[):]]" the inner [):] becomes 😊 while the outer brackets remain.
    const Case cases[] = {
        {"ab 😊😍", "ab 😊😍"},           {"[):", "[):"},    {"[:D ]", "[:D ]"}, {"[(D)][(D)]", "👍👍"},
        {"😀 不在表里", "😀 不在表里"}, {"[[):]]", "[😊]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Helper::convertToSystemEmoticons(core::Value(c.sent)), c.shown) << c.sent;
    EXPECT_EQ(Helper::convertToCommonEmoticons("ab 😊😍"), "ab [):][({)]");
    EXPECT_EQ(Helper::convertToCommonEmoticons("😀"), "😀");
}

TEST(Faces, AnythingButANonEmptyTextShowsEmpty) {
    EXPECT_EQ(Helper::convertToSystemEmoticons(core::Value("")), "");
    // A number is not written out as "12": a value that is not text gives an empty string, as null
    // and a dictionary do.
    EXPECT_EQ(Helper::convertToSystemEmoticons(core::Value(12)), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(core::Value()), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(core::Value::dictionary()), "");
}

TEST(Faces, PanelListSwapsTheTwoKissingFaces) {
    const auto faces = Emoji::allEmoji();
    ASSERT_EQ(faces.size(), 35u);
    const auto& table = Helper::table();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // Positions 29 and 30 are crossed: faces[29] is the table's row 30, 😍, and faces[30] is
        // its row 29, 😚. Elsewhere both orders agree.
        const std::size_t inTable = i == 29 ? 30 : i == 30 ? 29 : i;
        EXPECT_EQ(faces[i], table[inTable].first) << i;
    }
    // Row 4 of the panel (eight a row): 🌹 🍂 👍; row 3, columns 5 and 6: 😍 😚.
    EXPECT_EQ(faces[32], "🌹");
    EXPECT_EQ(faces[33], "🍂");
    EXPECT_EQ(faces[34], "👍");
    EXPECT_EQ(faces[29], "😍");
    EXPECT_EQ(faces[30], "😚");
}

TEST(Faces, EmojiWithCodeWritesUtf8) {
    // 0x1F60A splits into the bit groups 000, 011111, 011000 and 001010; with the UTF-8 lead and
    // continuation marks these give F0 9F 98 8A.
    EXPECT_EQ(Emoji::emojiWithCode(0x1F60A), "\xF0\x9F\x98\x8A");
    EXPECT_EQ(Emoji::emojiWithCode(0x1F385), "🎅");
}

}  // namespace
