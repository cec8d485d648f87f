/*
 * Checks that the key-value store keeps its contents across reloads, failed writes and damaged
 * files. Tests change a store, save it explicitly or let it save itself, and then read the file
 * through a new UserDefaults or after resetStandard(), so that the answer comes from disk and not
 * from memory. The standard store is shared by the whole process and must be reset between tests,
 * while stores built directly on a path are independent of it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/FileUtils.h"
#include "platform/core/Json.h"
#include "platform/core/UserDefaults.h"
#include "tests/platform/core/StoredStateFixture.h"
#include "tests/support/EventLoop.h"

using core::UserDefaults;
using core::Value;
namespace files = core::files;

namespace {

class UserDefaultsTest : public StoredStateTest {
  protected:
    void TearDown() override {
        // Done first, while the app home still points at this test's folder, so the shared store
        // doesn't carry over into the next test.
        UserDefaults::resetStandard();
        StoredStateTest::TearDown();
    }
    std::string path() const { return core::AppHome::library() + "/Preferences/defaults.json"; }
};

}  // namespace

TEST_F(UserDefaultsTest, SurvivesARestart) {
    {
        auto& defaults = UserDefaults::standard();
        EXPECT_EQ(defaults.path(), path());
        defaults.setObject(Value::dictionary({{"userName", "王老师"}, {"id", 42}}), "userInfo");
        defaults.setBool(true, "isLogin");
        defaults.setObject("13800000000", "phone");
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults::resetStandard();

    auto& again = UserDefaults::standard();
    EXPECT_EQ(again.objectForKey("userInfo"), Value::dictionary({{"userName", "王老师"}, {"id", 42}}));
    // The number must come back as an integer after its trip through the file.
    EXPECT_TRUE(again.objectForKey("userInfo")["id"].isInteger());
    EXPECT_TRUE(again.boolForKey("isLogin"));
    EXPECT_EQ(again.stringForKey("phone"), "13800000000");
    // Asking for text under a key that holds a dictionary gives an empty string, not a conversion.
    EXPECT_EQ(again.stringForKey("userInfo"), "");
    EXPECT_TRUE(log.empty());
}

TEST_F(UserDefaultsTest, StoresCopiesNotSharedObjects) {
    UserDefaults defaults(path());
    Value row = Value::dictionary({{"count", "1"}});
    defaults.setObject(row, "row");
    // Changes the caller's object after storing it, then below the object read back; neither may
    // reach the stored "1".
    row.set("count", "2");
    Value read = defaults.objectForKey("row");
    read.set("count", "3");
    EXPECT_EQ(defaults.objectForKey("row")["count"].str(), "1");

    // Storing a null value clears the key.
    defaults.setObject(Value(), "row");
    EXPECT_TRUE(defaults.objectForKey("row").isNull());
}

// A crash mid-write leaves a temporary file behind; a failed write (disk full) must neither
// touch the old file nor leave debris.
TEST_F(UserDefaultsTest, InterruptedWritesKeepTheOldState) {
    {
        UserDefaults defaults(path());
        defaults.setObject("kept", "token");
        ASSERT_TRUE(defaults.synchronize());
    }
    const std::string folder = core::AppHome::library() + "/Preferences";
    ASSERT_TRUE(files::writeAtomically(folder + "/stale", "x"));
    // Renaming a finished file to a temporary-style name imitates what a crash between writing and
    // renaming leaves behind.
    std::rename((folder + "/stale").c_str(), (path() + ".tmp-ab12CD").c_str());  // half-written
    {
        UserDefaults defaults(path());
        EXPECT_EQ(defaults.stringForKey("token"), "kept");
        defaults.setObject(std::string(64 * 1024, 'x'), "huge");
        // The 64 KiB value can't fit in 4096 bytes, so the save fails partway. The limit ends with
        // this block, before the checks that follow.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(defaults.synchronize());
    }
    // The only temporary file is the one planted above: the failed save removed its own and left
    // the older one alone.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"defaults.json", "defaults.json.tmp-ab12CD"}));
    UserDefaults afterCrash(path());
    EXPECT_EQ(afterCrash.stringForKey("token"), "kept");
    EXPECT_FALSE(afterCrash.objectForKey("huge").isString());
}

TEST_F(UserDefaultsTest, CorruptFileIsMovedAsideAndLogged) {
    // In turn: cut-off JSON, an empty file, valid JSON that isn't a dictionary, and bytes that
    // aren't UTF-8.
    const std::string contents[] = {"{\"token\": \"abc\"", "", "[1,2]", "\xff\xfe{}"};
    for (const auto& bytes : contents) {
        ASSERT_TRUE(files::writeAtomically(path(), bytes));
        log.clear();
        UserDefaults defaults(path());
        EXPECT_TRUE(defaults.objectForKey("token").isNull());
        // The damaged bytes are kept exactly. The name is the same in each round, so a later
        // corrupt file replaces the earlier one.
        EXPECT_EQ(files::readAll(path() + ".corrupt"), bytes);
        EXPECT_FALSE(files::exists(path()));
        EXPECT_FALSE(log.empty());

        defaults.setObject("fresh", "token");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(UserDefaults(path()).stringForKey("token"), "fresh");
    }
}

TEST_F(UserDefaultsTest, ResetStandardRereadsTheFile) {
    UserDefaults::standard().setObject("memory only", "k");
    // Written behind the back of the store already in memory, which would go on answering "memory
    // only" without the reset.
    ASSERT_TRUE(files::writeAtomically(path(), R"({"k":"on disk"})"));
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().stringForKey("k"), "on disk");
}

// The app changes some settings without synchronizing; they must still reach the file.
TEST_F(UserDefaultsTest, StandardStoreSavesItselfSoonAfterAChange) {
    UserDefaults::standard().setObject("1", "notion");
    UserDefaults::standard().setBool(true, "seen");
    // Each poll opens a new store on the file, so it sees only what has been saved.
    EXPECT_TRUE(testsupport::waitUntil([&] { return UserDefaults(path()).stringForKey("notion") == "1"; }));
    // Both changes were made before the event loop ran, so the save that wrote the first must hold
    // this one too.
    EXPECT_TRUE(UserDefaults(path()).boolForKey("seen"));

    UserDefaults::standard().removeObject("notion");
    UserDefaults::resetStandard();  // drops the unsaved removal
    // Gives a save left scheduled by the old store time to run; the removal would then reach the
    // file and the check below would fail.
    testsupport::spinEventLoop(20);
    EXPECT_EQ(UserDefaults::standard().stringForKey("notion"), "1");
}
