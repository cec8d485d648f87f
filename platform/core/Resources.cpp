/*
 * Finds the app's resource folder and the files in it. The folder is the first of these that is
 * there: the one given to setRoot(), the environment variable, an installed copy beside the
 * program, the path built into the program. path() and contains() ask root() afresh, so a later
 * setRoot() counts for them at once.
 */
#include <cstdlib>
#include <filesystem>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SharedText.h"

namespace core {

namespace {

SharedText& configuredRoot() {
    static SharedText root;
    return root;
}

}  // namespace

void Resources::setRoot(const std::string& root) {
    configuredRoot().set(root);
}

std::string Resources::root() {
    std::string root = configuredRoot().get();
    if (!root.empty()) return root;
    const char* env = std::getenv("PARENTS_RESOURCES");
    if (env && *env) return env;
    // An installed app keeps them in <prefix>/share/parents beside its bin/.
    static const std::string installed = [] {
        // Worked out once, by the first call that gets this far, and kept even when empty.
        const std::string beside = files::besideProgram("../share/parents");
        return !beside.empty() && files::isDirectory(beside) ? beside : std::string();
    }();
    if (!installed.empty()) return installed;
    return PARENTS_SOURCE_RESOURCES;
}

std::string Resources::path(const std::string& relativeName) {
    std::filesystem::path relative(relativeName);
    // An absolute name has to go before the join below: operator/ would drop the root and keep
    // that name alone.
    if (relativeName.empty() || relative.is_absolute()) return {};
    // Names come from the app's code, but a name must never reach outside the folder.
    for (const auto& part : relative) {
        if (part == "..") return {};
    }
    std::filesystem::path full = std::filesystem::path(root()) / relative;
    std::error_code ec;
    // With an error code exists() does not throw; a file that cannot be examined counts as
    // missing.
    return std::filesystem::exists(full, ec) ? full.string() : std::string();
}

bool Resources::contains(const std::string& path) {
    const std::string folder = root();
    return !folder.empty() && files::isInside(path, folder);
}

}  // namespace core
