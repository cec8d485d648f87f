/*
 * Tests how DownloadedFiles turns names from the server into paths on the device. safeName()
 * reduces a name to a plain file name; destinationFor() gives each row's file its own path in the
 * documents folder and remembers it; localFile() finds that file again once it exists. The order
 * of calls in the last test matters, because each path handed out affects those that come after.
 */
#include <gtest/gtest.h>

#include "FilesFixture.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "src/common/teachcommon/viewcontrollers/class/files/DownloadedFiles.h"

namespace {

struct NameCase {
    const char* name;
    std::string serverName;
    std::string fileId;
    std::string expected;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages, where
// it would otherwise dump the struct's bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class SafeNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeNameTest, OnlyABaseNameInsideTheDocumentsFolder) {
    EXPECT_EQ(DownloadedFiles::safeName(GetParam().serverName, GetParam().fileId), GetParam().expected);
}

// Only the part after the last slash or backslash is kept, without control characters or a leading
// dot. When nothing usable is left, as with ".." or "docs/", the file id takes its place and is
// cleaned in the same way: "../../etc" gives "etc". If that fails too, the name is "file".
INSTANTIATE_TEST_SUITE_P(
    Names, SafeNameTest,
    ::testing::Values(
        NameCase{"Plain", "期中考试安排.pdf", "1", "期中考试安排.pdf"},
        NameCase{"UpTwoFolders", "../../x", "1", "x"}, NameCase{"Absolute", "/etc/passwd", "1", "passwd"},
        NameCase{"DotDot", "..", "301", "301"}, NameCase{"Dot", ".", "301", "301"},
        NameCase{"FolderPart", "a/b", "1", "b"}, NameCase{"Backslashes", "..\\..\\win.ini", "1", "win.ini"},
        NameCase{"Empty", "", "301", "301"}, NameCase{"TrailingSlash", "docs/", "302", "302"},
        NameCase{"HiddenFile", ".bashrc", "1", "bashrc"},
        NameCase{"ControlCharacters", std::string("a\nb\x01.txt"), "1", "ab.txt"},
        NameCase{"HostileIdToo", "..", "../../etc", "etc"}, NameCase{"NothingAtAll", "/", "..", "file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit counts bytes, not characters. Each 长 takes 3 bytes in UTF-8, so the name starts at 904
// bytes; with the 4 of ".txt" kept, at most 65 characters fit, 199 bytes in all.
TEST(SafeNameLength, ALongNameIsCutOnACharacterKeepingItsEnding) {
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "长";
    longName += ".txt";
    const std::string safe = DownloadedFiles::safeName(longName, "1");
    EXPECT_LE(safe.size(), 200u);
    EXPECT_EQ(safe.substr(safe.size() - 4), ".txt");
    EXPECT_EQ((safe.size() - 4) % 3, 0u) << "no character cut in half";
}

class DestinationTest : public FilesFixture {};

TEST_F(DestinationTest, TheSameNameFromAnotherRowGetsANumberAndEachFileKeepsItsOwn) {
    const std::string documents = core::AppHome::documents();
    const std::string first = DownloadedFiles::destinationFor("1", "通知.pdf");
    // No file has been written yet, so the number comes from the path recorded for row 1, not from
    // the disk. Row 3's name loses its folder part first, clashes as well and gets (3).
    const std::string second = DownloadedFiles::destinationFor("2", "通知.pdf");
    const std::string third = DownloadedFiles::destinationFor("3", "a/通知.pdf");
    EXPECT_EQ(first, documents + "/通知.pdf");
    EXPECT_EQ(second, documents + "/通知 (2).pdf");
    EXPECT_EQ(third, documents + "/通知 (3).pdf");
    EXPECT_EQ(DownloadedFiles::destinationFor("1", "通知.pdf"), first)
        << "a file downloaded again replaces itself";
    // Temporary files go by the row's id, so two downloads with the same name do not write into
    // each other.
    EXPECT_NE(DownloadedFiles::temporaryFor("1"), DownloadedFiles::temporaryFor("2"));
    // Searching from the end but only at position 0 makes this a test that the path begins with
    // the caches folder.
    EXPECT_EQ(DownloadedFiles::temporaryFor("1").rfind(core::AppHome::caches() + "/", 0), 0u);

    // A name already on the device from elsewhere is not taken over either.
    ASSERT_TRUE(core::files::writeAtomically(documents + "/作业.txt", "mine"));
    EXPECT_EQ(DownloadedFiles::destinationFor("9", "作业.txt"), documents + "/作业 (2).txt");

    // A path counts as local only when it is both recorded for the row and present on disk. Row 2
    // has just the record until the file is written below.
    EXPECT_FALSE(DownloadedFiles::localFile("2", "通知.pdf")) << "recorded but not downloaded yet";
    ASSERT_TRUE(core::files::writeAtomically(second, "second"));
    EXPECT_EQ(DownloadedFiles::localFile("2", "通知.pdf"), second);
    // The file exists by now, but the record belongs to row 2, so a matching name alone does not
    // give it to row 4.
    EXPECT_FALSE(DownloadedFiles::localFile("4", "通知 (2).pdf")) << "another row's file";
}

}  // namespace
