/*
 * Checks file sizes in bytes and folder sizes in units of 1048576 bytes, both directly and through
 * the asynchronous form, on real files in a temporary folder.
 */
#include "src/common/help/FileSizes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "tests/support/EventLoop.h"

namespace {

void writeBytes(const std::filesystem::path& path, std::size_t count) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test measures the file.
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

class FileSizes : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it.
    std::filesystem::path root{dir.path().toStdString()};
};

TEST_F(FileSizes, OneMebibyteFileIsOneMegabyte) {
    writeBytes(root / "cache" / "a.png", 1048576);
    EXPECT_EQ(fileSizeAtPath((root / "cache" / "a.png").string()), 1048576);
    EXPECT_FLOAT_EQ(folderSizeAtPath((root / "cache").string()), 1.0f);
}

TEST_F(FileSizes, CountsFilesAtEveryDepthButNotTheFoldersThemselves) {
    // Two files of half a unit each, at different depths, add up to 1.0 with nothing added for the
    // folders.
    writeBytes(root / "c" / "x.data", 524288);
    writeBytes(root / "c" / "deep" / "er" / "y.data", 524288);
    EXPECT_FLOAT_EQ(folderSizeAtPath((root / "c").string()), 1.0f);
}

TEST_F(FileSizes, MissingPathsAreZero) {
    EXPECT_EQ(fileSizeAtPath((root / "nothing").string()), 0);
    EXPECT_EQ(folderSizeAtPath((root / "nothing").string()), 0.0f);
    writeBytes(root / "file", 10);
    // A file is no folder, so the answer is exactly 0 and not its 10 bytes as a fraction.
    EXPECT_EQ(folderSizeAtPath((root / "file").string()), 0.0f);
}

TEST_F(FileSizes, AsyncAnswersOnTheMainThread) {
    writeBytes(root / "c" / "a", 1048576 * 2);
    std::optional<float> size;
    std::thread::id where;
    folderSizeAsync((root / "c").string(), [&](float mb) {
        size = mb;
        where = std::this_thread::get_id();
    });
    // The callback writes to locals by reference, so the test has to wait for it before going on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return size.has_value(); }));
    EXPECT_FLOAT_EQ(*size, 2.0f);
    EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace
