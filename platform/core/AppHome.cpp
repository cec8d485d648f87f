/*
 * Finds the app's root and builds the folders below it. A root given through setRoot wins, and an
 * empty one falls back to the environment. The root is worked out anew for each request, so
 * setRoot belongs before the first one: a later change leaves behind what was already written.
 */
#include "platform/core/AppHome.h"

#include <cstdlib>

#include "platform/core/FileUtils.h"
#include "platform/core/SharedText.h"

namespace core {

namespace {

SharedText& configuredRoot() {
    static SharedText root;
    return root;
}

std::string defaultRoot() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A variable set to nothing counts as unset; taken as it is, it would put the root at
    // /parents.
    if (dataHome && *dataHome) return std::string(dataHome) + "/parents";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/parents";
    // A folder every local user can reach would share the user's record with them.
    return {};
}

std::string folder(const std::string& relative) {
    const std::string root = AppHome::root();
    // Without this check an empty root would turn "Documents" into /Documents.
    if (root.empty()) return {};
    std::string path = root + "/" + relative;
    AppHome::ensureFolder(path);
    return path;
}

}  // namespace

void AppHome::setRoot(const std::string& root) {
    configuredRoot().set(root);
}

std::string AppHome::root() {
    std::string root = configuredRoot().get();
    return root.empty() ? defaultRoot() : root;
}

std::string AppHome::documents() {
    return folder("Documents");
}
std::string AppHome::library() {
    return folder("Library");
}
std::string AppHome::caches() {
    return folder("Library/Caches");
}
std::string AppHome::tmp() {
    return folder("tmp");
}

bool AppHome::ensureFolder(const std::string& path) {
    return files::isDirectory(path) || files::createFolders(path);
}

bool AppHome::contains(const std::string& path) {
    const std::string home = root();
    return !home.empty() && files::isInside(path, home);
}

}  // namespace core
