/*
 * Checks that Keychain keeps one secret per pair of service and account in a single owner-only
 * file, and what survives when that file cannot be written or parsed. Each test goes through the
 * static Keychain calls and then looks at the file itself for its mode, its neighbours or its
 * content.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/UserDefaults.h"
#include "tests/platform/core/StoredStateFixture.h"
#include "tests/support/FileModes.h"

using core::Keychain;

namespace {

using KeychainTest = StoredStateTest;
using testsupport::modeOf;

}  // namespace

TEST_F(KeychainTest, SecretsPerServiceAndAccountReadableByOwnerOnly) {
    EXPECT_FALSE(Keychain::password("login", "parent").has_value());
    ASSERT_TRUE(Keychain::setPassword("login", "parent", "p@ss \"中\""));
    ASSERT_TRUE(Keychain::setPassword("login", "other", "2"));
    ASSERT_TRUE(Keychain::setPassword("chat", "parent", "3"));
    ASSERT_TRUE(Keychain::setPassword("login", "other", "2b"));

    EXPECT_EQ(Keychain::password("login", "parent"), "p@ss \"中\"");
    EXPECT_EQ(Keychain::password("login", "other"), "2b");
    EXPECT_EQ(Keychain::password("chat", "parent"), "3");
    EXPECT_EQ(modeOf(Keychain::filePath()), 0600u);

    EXPECT_TRUE(Keychain::remove("login", "parent"));
    // Removing an entry that is not there still counts as success, unlike files::removeFile on a
    // missing file.
    EXPECT_TRUE(Keychain::remove("login", "nobody"));
    EXPECT_FALSE(Keychain::password("login", "parent").has_value());
    EXPECT_EQ(Keychain::password("login", "other"), "2b");
    EXPECT_EQ(modeOf(Keychain::filePath()), 0600u);
}

TEST_F(KeychainTest, FailedWriteKeepsTheOldSecret) {
    ASSERT_TRUE(Keychain::setPassword("login", "parent", "old"));
    {
        // The 4096-character secret cannot fit in 64 bytes, so the write fails partway. The block
        // ends the limit before the old secret is read back, and the folder listing then shows
        // that no partial file stayed behind.
        FileSizeLimit limit(64);
        EXPECT_FALSE(Keychain::setPassword("login", "parent", std::string(4096, 'n')));
    }
    EXPECT_EQ(Keychain::password("login", "parent"), "old");
    const std::string folder = core::AppHome::library() + "/Keychain";
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"items.json"});
}

TEST_F(KeychainTest, CorruptFileStartsEmpty) {
    ASSERT_TRUE(core::files::writeAtomically(Keychain::filePath(), "not json", 0600));
    EXPECT_FALSE(Keychain::password("login", "parent").has_value());
    ASSERT_TRUE(Keychain::setPassword("login", "parent", "new"));
    EXPECT_EQ(Keychain::password("login", "parent"), "new");
    EXPECT_FALSE(log.empty());
}
