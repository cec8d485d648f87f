/*
 * Checks storing values under a plain name or a web address in the Caches folder and reading them
 * back. A name first maps to a path: addresses become an md5 name, plain names stay readable, and
 * unsafe ones give no path. Reads of plain names fall back to the bundle when Caches has no such
 * file. The fixture points the resource root at a temporary bundle but leaves Caches alone, so a
 * test that needs a file gone removes it itself.
 */
#include "src/common/help/CacheFileStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "src/common/help/StringCategories.h"

namespace {

class CacheFileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core::Resources::setRoot(bundle_.path().toStdString());
        core::files::writeAtomically(bundle_.path().toStdString() + "/bundled.png", "bundle bytes");
    }
    // The root is process-wide and bundle_ is about to be deleted, so it must not stay set.
    void TearDown() override { core::Resources::setRoot(""); }
    static std::string caches() { return core::AppHome::caches(); }
    QTemporaryDir bundle_;
};

struct NameCase {
    std::string name;
    std::string file;  // inside Caches; empty: no path
};

TEST_F(CacheFileStoreTest, FileNames) {
    const std::string http = "http://127.0.0.1:8080/upload/a.png";
    const std::string https = "https://127.0.0.1/upload/a.png";
    const std::string noDot = "http://127.0.0.1:8080/image/123";
    const std::string query = "https://127.0.0.1/a.jpg?w=100";
    // The digest covers the whole address, scheme and query included, so http and https get
    // separate files. Dots in the host are no extension: image/123 gets .data. So does
    // a.jpg?w=100, where the query follows the extension. Plain names keep all their dots, and a
    // slash in one means no path.
    const NameCase cases[] = {
        {http, help::md5(http) + ".png"},
        {https, help::md5(https) + ".png"},
        {noDot, help::md5(noDot) + ".data"},
        {query, help::md5(query) + ".data"},
        {"photo.jpg", "photo.jpg"},
        {"photo", "photo.data"},
        {"archive.tar.gz", "archive.tar.gz"},
        {"", ""},
        {"../escape.png", ""},
        {"sub/photo.png", ""},
    };
    for (const auto& c : cases) {
        auto path = CacheFileStore::getFilePathWithName(c.name);
        if (c.file.empty()) {
            EXPECT_FALSE(path) << c.name;
        } else {
            EXPECT_EQ(path, caches() + "/" + c.file) << c.name;
        }
    }
    EXPECT_EQ(help::md5(http).size(), 32u);
}

TEST_F(CacheFileStoreTest, BytesRoundTripUnderAnAddress) {
    const std::string address = "http://127.0.0.1:8080/upload/a.png";
    // The explicit length of 10 keeps the NUL and the byte after it. Built from the literal alone,
    // the string would stop after 8 bytes.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\x01", 10);
    EXPECT_FALSE(CacheFileStore::fileExistsWithName(address));
    ASSERT_TRUE(CacheFileStore::writeToFile(core::Value(bytes), address));
    EXPECT_TRUE(CacheFileStore::fileExistsWithName(address));
    EXPECT_EQ(CacheFileStore::readFromFileWithName(address), core::Value(bytes));
    EXPECT_TRUE(core::files::exists(*CacheFileStore::getFilePathWithName(address)));
    EXPECT_TRUE(CacheFileStore::removeFileWithName(address));
    EXPECT_FALSE(CacheFileStore::fileExistsWithName(address));
    // Nothing is left to remove, so a second removal answers false.
    EXPECT_FALSE(CacheFileStore::removeFileWithName(address));
}

TEST_F(CacheFileStoreTest, ArraysAndDictionariesComeBackAsValues) {
    core::Value list = core::Value::array({"a", core::Value::dictionary({{"b", "1"}})});
    ASSERT_TRUE(CacheFileStore::writeToFile(list, "list"));
    EXPECT_EQ(CacheFileStore::readFromFileWithName("list"), list);
    core::Value record = core::Value::dictionary({{"id", "3"}});
    ASSERT_TRUE(CacheFileStore::writeToFile(record, "record.plist"));
    EXPECT_EQ(CacheFileStore::readFromFileWithName("record.plist"), record);
    // Starts like a JSON array but was stored as text, so reading must not fail or change it.
    ASSERT_TRUE(CacheFileStore::writeToFile(core::Value("[not json"), "text"));
    EXPECT_EQ(CacheFileStore::readFromFileWithName("text"), core::Value("[not json"));
}

TEST_F(CacheFileStoreTest, PlainNamesFallBackToTheBundleAddressesNever) {
    EXPECT_TRUE(CacheFileStore::fileExistsWithName("bundled.png"));
    EXPECT_EQ(CacheFileStore::readFromFileWithName("bundled.png"), core::Value("bundle bytes"));
    // Removal concerns only the stored copy. With none in Caches it answers false and the bundle's
    // file stays.
    EXPECT_FALSE(CacheFileStore::removeFileWithName("bundled.png"));
    EXPECT_TRUE(core::files::exists(bundle_.path().toStdString() + "/bundled.png"));

    // Both addresses end in bundled.png, yet the bundle's file must not stand in for a download
    // that is missing.
    for (const char* address : {"http://127.0.0.1/upload/bundled.png", "https://127.0.0.1/bundled.png"}) {
        EXPECT_FALSE(CacheFileStore::fileExistsWithName(address)) << address;
        EXPECT_TRUE(CacheFileStore::readFromFileWithName(address).isNull()) << address;
    }

    // A stored copy hides the bundle's file, and removing it brings the bundle's bytes back.
    ASSERT_TRUE(CacheFileStore::writeToFile(core::Value("cached"), "bundled.png"));
    EXPECT_EQ(CacheFileStore::readFromFileWithName("bundled.png"), core::Value("cached"))
        << "the stored file wins";
    EXPECT_TRUE(CacheFileStore::removeFileWithName("bundled.png"));
    EXPECT_EQ(CacheFileStore::readFromFileWithName("bundled.png"), core::Value("bundle bytes"));
}

TEST_F(CacheFileStoreTest, EmptyAndUnsafeNamesDoNothing) {
    // The last name has a NUL inside. A C path call would stop there and use a file named "a".
    for (const std::string& name : {std::string(), std::string("../escape.png"), std::string("a\0b.png", 7)}) {
        EXPECT_FALSE(CacheFileStore::writeToFile(core::Value("x"), name));
        EXPECT_FALSE(CacheFileStore::fileExistsWithName(name));
        EXPECT_TRUE(CacheFileStore::readFromFileWithName(name).isNull());
        EXPECT_FALSE(CacheFileStore::removeFileWithName(name));
    }
    // A write that followed ../ out of Caches would leave its file here.
    EXPECT_FALSE(std::filesystem::exists(core::AppHome::library() + "/escape.png"));
    // The names are fine here, so the refusal comes from the value: null and numbers are not
    // stored.
    EXPECT_FALSE(CacheFileStore::writeToFile(core::Value(), "nothing"));
    EXPECT_FALSE(CacheFileStore::writeToFile(core::Value(5), "number"));
}

}  // namespace
