// Stored state belongs to the local user alone: every file the app keeps is created 0600 and
// every folder 0700, whatever the process's file-creation mask, and there is no shared fallback
// folder when the environment names no home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/UserDefaults.h"
#include "tests/platform/core/StoredStateFixture.h"
#include "tests/support/FileModes.h"

using core::AppHome;
using testsupport::modeOf;

namespace {

class StoredStateModesTest : public StoredStateTest {
  protected:
    void SetUp() override {
        StoredStateTest::SetUp();
        // A root that does not exist yet, so the app creates every folder on the way.
        AppHome::setRoot(home.path().toStdString() + "/app");
    }
    testsupport::ScopedUmask permissiveMask{022};
};

TEST_F(StoredStateModesTest, FoldersOfTheAppHomeAreOwnerOnly) {
    const std::string folders[] = {AppHome::documents(), AppHome::library(), AppHome::caches(),
                                   AppHome::tmp(), AppHome::root()};
    for (const auto& folder : folders) EXPECT_EQ(modeOf(folder), 0700u) << folder;
    ASSERT_TRUE(AppHome::ensureFolder(AppHome::documents() + "/a/b"));
    EXPECT_EQ(modeOf(AppHome::documents() + "/a"), 0700u);
    EXPECT_EQ(modeOf(AppHome::documents() + "/a/b"), 0700u);
}

TEST_F(StoredStateModesTest, StoredFilesAreOwnerOnly) {
    struct Case {
        const char* what;
        std::function<std::optional<std::string>()> write;  // the file written, or nothing on failure
    };
    const Case cases[] = {
        {"user record",
         [] {
             core::UserDefaults defaults(AppHome::library() + "/Preferences/defaults.json");
             defaults.setObject(core::Value::dictionary({{"userid", "1001"}}), "userInfo");
             return defaults.synchronize() ? std::optional(defaults.path()) : std::nullopt;
         }},
        {"keychain item",
         [] {
             return core::Keychain::setPassword("service", "account", "secret")
                        ? std::optional(core::Keychain::filePath())
                        : std::nullopt;
         }},
        {"any stored file",
         [] {
             const std::string path = AppHome::caches() + "/new/file.bin";
             return core::files::writeAtomically(path, "bytes") ? std::optional(path) : std::nullopt;
         }},
    };
    for (const auto& c : cases) {
        const auto path = c.write();
        ASSERT_TRUE(path) << c.what;
        EXPECT_EQ(modeOf(*path), 0600u) << c.what;
        const std::string folder = path->substr(0, path->rfind('/'));
        EXPECT_EQ(modeOf(folder), 0700u) << c.what << " folder";
    }
}

// Restores an environment variable as it was.
class ScopedUnset {
  public:
    explicit ScopedUnset(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
        ::unsetenv(name);
    }
    ~ScopedUnset() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST_F(StoredStateModesTest, WithoutAHomeThereIsNoAppHome) {
    ScopedUnset home("HOME"), dataHome("XDG_DATA_HOME");
    AppHome::setRoot("");
    EXPECT_EQ(AppHome::root(), "");
    EXPECT_FALSE(AppHome::hasRoot());
    ::setenv("XDG_DATA_HOME", "/somewhere", 1);
    EXPECT_EQ(AppHome::root(), "/somewhere/parents");
    EXPECT_TRUE(AppHome::hasRoot());
}

}  // namespace
