/*
 * Checks text helpers: MD5 digests, form decoding, lengths and cuts in UTF-16 units, cleaning of
 * displayed names, placeholder formatting and localized tables. Most tests walk a table of inputs
 * and expected outputs, with the input as the failure message. The localization test differs in
 * that it writes table files to a temporary folder and works with process-wide state, so the order
 * of setting the root, reloading and looking up matters there.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/core/Utf8.h"

TEST(StringsTest, Md5KnownVectors) {
    // The last input is built with an explicit length of 3 so that its embedded zero byte is
    // hashed instead of ending the text.
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& [input, digest] : cases) EXPECT_EQ(core::md5Hex(input), digest) << input;
}

TEST(StringsTest, FormUrlDecode) {
    // A percent sign without two hex digits after it is kept as it stands: "%41%" decodes to "A"
    // and keeps the final "%".
    const std::pair<std::string, std::string> cases[] = {
        {"a+b", "a b"},
        {"%E7%8F%AD%E7%BA%A7", "班级"},
        {"%2b%2B%26%3D%25", "++&=%"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz1", "%zz1"},
        {"%41%", "A%"},
    };
    for (const auto& [input, decoded] : cases) EXPECT_EQ(core::formUrlDecode(input), decoded) << input;
}

TEST(StringsTest, Utf16LengthAndPrefix) {
    // Both length and cut count UTF-16 units, not bytes or visible characters. In "a😀b" the emoji
    // takes two units, so the length is 4 and a cut at 3 keeps "a😀".
    struct Case {
        std::string text;
        std::size_t length;
        std::size_t cut;
        std::string prefix;
    };
    const Case cases[] = {
        {"", 0, 3, ""},
        {"hello", 5, 3, "hel"},
        {"中文课堂", 4, 3, "中文课"},
        {"😀", 2, 1, ""},  // a cut never splits a surrogate pair
        {"a😀b", 4, 3, "a😀"},
        {"🇨🇳", 4, 3, "🇨"},  // two regional indicators
        {"é", 1, 1, "é"},
        {"ab\xff", 3, 2, "ab"},          // an invalid byte counts as one unit
        {"\xe4\xb8", 2, 5, "\xe4\xb8"},  // truncated sequence
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::utf16Length(c.text), c.length) << c.text;
        EXPECT_EQ(core::utf16Prefix(c.text, c.cut), c.prefix) << c.text;
    }
    EXPECT_TRUE(core::isValidUtf8("中文😀"));
    EXPECT_FALSE(core::isValidUtf8("\xe4\xb8"));
    EXPECT_FALSE(core::isValidUtf8("\xed\xa0\x80"));  // an encoded surrogate
}

// A name from someone else is shown on one line, the right way round, and not too long.
TEST(StringsTest, ShownNameIsCleanedAndCut) {
    // Runs of white space and line breaks become one space, and control characters and invalid
    // bytes vanish. A space left at the end by the cut is dropped too: "ab cd" cut at 3 gives
    // "ab". One literal is split because the "b" of "bytes" would otherwise be read as part of the
    // hex escape.
    const struct {
        const char* name;
        std::size_t max;
        const char* shown;
    } cases[] = {
        {"李思琪爸爸", 32, "李思琪爸爸"},
        {"evil\u202Etxt\u2066.exe\u200E\u200F\u061C\u202A\u2069", 32, "eviltxt.exe"},
        {"  two\n\r\tlines\u2028here\u3000 ", 32, "two lines here"},
        {"bad\xff\xfe"
         "bytes\x7f\u0085",
         32, "badbytes"},
        {"王长长长长", 3, "王长长"},
        {"ab cd", 3, "ab"},
        {"\u202E\u2066", 32, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(core::shownName(c.name, c.max), c.shown) << c.name;
    EXPECT_EQ(core::withoutDirectionControls("a\u202Eb\xff"
                                             "c"),
              "ab\xff"
              "c")
        << "bytes that are not UTF-8 stay";
}

TEST(StringsTest, Format) {
    struct Case {
        std::string pattern;
        std::vector<std::string> args;
        std::string expected;
    };
    // Arguments are text and are inserted unchanged, so "%02d" with "5" gives "5", not "05". A
    // placeholder without an argument becomes "(null)", and a percent sign that starts no known
    // placeholder stays.
    const Case cases[] = {
        {"%@/%@", {"a", "b"}, "a/b"},     {"共%d条，第%ld页 %s", {"12", "3", "x"}, "共12条，第3页 x"},
        {"100%% done", {}, "100% done"},  {"%@ and %@", {"only"}, "only and (null)"},
        {"%02d:%02d", {"5", "7"}, "5:7"}, {"trailing %", {}, "trailing %"},
        {"50%折扣", {}, "50%折扣"},
    };
    for (const auto& c : cases) {
        // The views point into the case's own strings, which outlive the call.
        std::vector<std::string_view> views(c.args.begin(), c.args.end());
        std::string out;
        // A braced argument list has its length fixed in the source, so each count needs its own
        // call. The default branch reads three elements, so a case with more would lose the rest.
        switch (views.size()) {
            case 0:
                out = core::format(c.pattern, {});
                break;
            case 1:
                out = core::format(c.pattern, {views[0]});
                break;
            case 2:
                out = core::format(c.pattern, {views[0], views[1]});
                break;
            default:
                out = core::format(c.pattern, {views[0], views[1], views[2]});
        }
        EXPECT_EQ(out, c.expected) << c.pattern;
    }
}

TEST(StringsTest, LocalizedTables) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    ASSERT_TRUE(
        core::files::writeAtomically(root + "/strings/Localizable.json", R"({"cancel":"取消","count":12})"));
    // Cut-off JSON: lookups in this table must fall back to the key.
    ASSERT_TRUE(core::files::writeAtomically(root + "/strings/Broken.json", R"({"cancel":)"));
    core::Resources::setRoot(root);
    core::reloadLocalizedTables();

    EXPECT_EQ(core::localized("cancel"), "取消");
    EXPECT_EQ(core::localized("missing"), "missing");
    EXPECT_EQ(core::localized("count"), "count");  // not a text
    EXPECT_EQ(core::localized("cancel", "Broken"), "cancel");
    EXPECT_EQ(core::localized("cancel", "NoSuchTable"), "cancel");

    ASSERT_TRUE(core::files::writeAtomically(root + "/strings/Localizable.json", R"({"cancel":"Cancel"})"));
    EXPECT_EQ(core::localized("cancel"), "取消");  // tables are read once
    core::reloadLocalizedTables();
    EXPECT_EQ(core::localized("cancel"), "Cancel");

    // The root and the loaded tables outlive this test, so both are reset before the temporary
    // folder is deleted.
    core::Resources::setRoot("");
    core::reloadLocalizedTables();
}
