#include "platform/core/AppHome.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/SharedText.h"

namespace core {

namespace {

SharedText& configuredRoot() {
    static SharedText root;
    return root;
}

std::string defaultRoot() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) return std::string(dataHome) + "/parents";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/parents";
    return (std::filesystem::temp_directory_path() / "parents").string();
}

std::string folder(const std::string& relative) {
    std::string path = AppHome::root() + "/" + relative;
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
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    if (ec && !std::filesystem::is_directory(path)) {
        debugLog("AppHome: cannot create " + path + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace core
