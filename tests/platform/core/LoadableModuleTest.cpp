/*
 * Checks how LoadableModule finds, opens and refuses a shared library, using the probe module
 * built beside the tests. A ModulesFolder first points the loader at a folder through the
 * environment, then a module is made and entry() triggers the load; isLoaded() and error() tell
 * how it went.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/core/LoadableModule.h"
#include "tests/platform/core/modules/ProbeModule.h"

namespace {

// Points the loader at a folder for the test's length.
class ModulesFolder {
  public:
    // Changes the environment of the whole process. The destructor unsets the variable instead of
    // restoring an earlier value, so these objects must not be nested: the end of the inner one
    // would also undo the outer one.
    explicit ModulesFolder(const std::string& folder) { setenv("PARENTS_MODULES", folder.c_str(), 1); }
    ~ModulesFolder() { unsetenv("PARENTS_MODULES"); }
};

// The test module, built beside the tests.
std::string probeFolder() {
    return core::files::besideProgram("modules");
}

TEST(LoadableModule, LooksBesideTheProgramUnlessTheEnvironmentNamesAFolder) {
    unsetenv("PARENTS_MODULES");
    EXPECT_EQ(core::LoadableModule::folders(),
              std::vector<std::string>{core::files::besideProgram("../lib/parents")});
    ModulesFolder set("/somewhere/else");
    EXPECT_EQ(core::LoadableModule::folders(), std::vector<std::string>{"/somewhere/else"});
}

TEST(LoadableModule, OpensTheLibraryOnceOnFirstUseAndAnswersItsEntry) {
    ModulesFolder set(probeFolder());
    core::LoadableModule module("probe", ProbeEntry::kInterfaceVersion);
    EXPECT_FALSE(module.isLoaded()) << "nothing is opened before it is asked for";
    // Sized before the threads start: each writes only its own element and the vector never
    // reallocates, so no lock is needed. The joins make the writes visible to the checks that
    // follow.
    std::vector<void*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = module.entry(); });
    for (auto& t : threads) t.join();
    auto* entry = static_cast<ProbeEntry*>(seen[0]);
    ASSERT_NE(entry, nullptr) << module.error();
    for (void* s : seen) EXPECT_EQ(s, entry);
    EXPECT_EQ(module.entry(), entry);
    EXPECT_EQ(entry->asked, 1) << "asked once, however many threads wanted it first";
    EXPECT_TRUE(module.isLoaded());
    EXPECT_EQ(module.error(), "");
}

TEST(LoadableModule, SaysWhyAModuleCannotBeUsed) {
    QTemporaryDir broken;
    ASSERT_TRUE(broken.isValid());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(broken.filePath("libparents-broken.so").toStdString()) << "not a library";
    struct Case {
        std::string folder, name;
        int version;
        std::string says;
    };
    const std::vector<Case> cases = {
        {probeFolder(), "missing", ProbeEntry::kInterfaceVersion,
         "the missing module is not installed: no libparents-missing.so in " + probeFolder()},
        {probeFolder(), "probe", ProbeEntry::kInterfaceVersion + 1,
         "the probe module at " + probeFolder() +
             "/libparents-probe.so belongs to another version of the app"},
        {broken.path().toStdString(), "broken", 1, "the broken module cannot be loaded: "},
    };
    for (const Case& c : cases) {
        ModulesFolder set(c.folder);
        core::LoadableModule module(c.name, c.version);
        EXPECT_EQ(module.entry(), nullptr) << c.name;
        // rfind from position 0 matches only at the start, which makes this a prefix test: the
        // "cannot be loaded" case leaves the system's own reason after the colon open.
        EXPECT_EQ(module.error().rfind(c.says, 0), 0u) << module.error();
        EXPECT_FALSE(module.isLoaded());
        EXPECT_EQ(module.entry(), nullptr) << "a failed load stays failed";
    }
}

}  // namespace
