/*
 * Exercises the file helpers and the AppHome and Resources paths on real files: a test typically
 * writes below an AppHome folder with writeAtomically, then checks the outcome through readAll,
 * stat, filesIn or folderSize. The fixture supplies filesIn and the log. Roots set with setRoot
 * and the environment belong to the whole process, not to one test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "tests/platform/core/StoredStateFixture.h"

namespace files = core::files;

namespace {

using FileUtilsTest = StoredStateTest;

}  // namespace

TEST_F(FileUtilsTest, AtomicWriteCreatesFoldersReplacesAndAppliesMode) {
    const std::string path = core::AppHome::documents() + "/a/b/file.bin";
    // The length is passed because the bytes hold a NUL: from the literal alone the string would
    // end after "zero", 4 bytes instead of 9.
    const std::string bytes("zero\0byte", 9);
    ASSERT_TRUE(files::writeAtomically(path, bytes, 0640));
    EXPECT_EQ(files::readAll(path), bytes);
    // Replaces a file made with 0640, so the mode checked below has to come from this call and not
    // from the old file.
    ASSERT_TRUE(files::writeAtomically(path, "second"));
    EXPECT_EQ(files::readAll(path), "second");

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the default mode is owner-only";
    EXPECT_EQ(filesIn(core::AppHome::documents() + "/a/b"), std::vector<std::string>{"file.bin"});
}

TEST_F(FileUtilsTest, FailuresAnswerFalseOrNothing) {
    const std::string blocker = core::AppHome::tmp() + "/plain";
    ASSERT_TRUE(files::writeAtomically(blocker, "x"));
    // A plain file stands where a folder is needed, so this fails whatever the user's permissions
    // are.
    EXPECT_FALSE(files::writeAtomically(blocker + "/under/a/file", "y"));
    EXPECT_FALSE(files::readAll(core::AppHome::tmp() + "/missing").has_value());
    EXPECT_FALSE(files::readAll(core::AppHome::tmp()).has_value());
    EXPECT_FALSE(files::removeFile(core::AppHome::tmp() + "/missing"));
    EXPECT_FALSE(log.empty());
}

TEST_F(FileUtilsTest, FolderSizeAndClear) {
    const std::string caches = core::AppHome::caches();
    ASSERT_TRUE(files::writeAtomically(caches + "/one", std::string(100, 'a')));
    ASSERT_TRUE(files::writeAtomically(caches + "/images/two", std::string(23, 'b')));
    // 100 + 23: files in subfolders count, the folders' own sizes do not.
    EXPECT_EQ(files::folderSize(caches), 123u);

    EXPECT_TRUE(files::clearFolder(caches));
    EXPECT_TRUE(files::isDirectory(caches));
    EXPECT_EQ(files::folderSize(caches), 0u);
    EXPECT_TRUE(filesIn(caches).empty());
    EXPECT_EQ(files::folderSize(caches + "/gone"), 0u);
}

TEST_F(FileUtilsTest, AppHomeFolders) {
    const std::string root = core::AppHome::root();
    EXPECT_EQ(core::AppHome::documents(), root + "/Documents");
    EXPECT_EQ(core::AppHome::caches(), root + "/Library/Caches");
    EXPECT_EQ(core::AppHome::tmp(), root + "/tmp");
    EXPECT_TRUE(files::isDirectory(root + "/Library/Caches"));
}

TEST_F(FileUtilsTest, DefaultAppHomeFollowsTheDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards saved is only
    // tested for null, to tell a variable that was unset from one that was empty.
    const std::string previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    core::AppHome::setRoot("");
    EXPECT_EQ(core::AppHome::root(), "/data/home/parents");
    if (saved) {
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(FileUtilsTest, ResourcesStayInsideTheirFolder) {
    const std::string root = core::AppHome::documents();
    ASSERT_TRUE(files::writeAtomically(root + "/images/icon.png", "png"));
    // This file exists one level above the resource root, so the empty answers for it below come
    // from its place, not from its absence.
    ASSERT_TRUE(files::writeAtomically(core::AppHome::root() + "/secret", "s"));
    core::Resources::setRoot(root);
    EXPECT_EQ(core::Resources::path("images/icon.png"), root + "/images/icon.png");
    EXPECT_EQ(core::Resources::path("images/missing.png"), "");
    EXPECT_EQ(core::Resources::path("../secret"), "");
    EXPECT_EQ(core::Resources::path(core::AppHome::root() + "/secret"), "");
    core::Resources::setRoot("");
}
