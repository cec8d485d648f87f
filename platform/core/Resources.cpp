#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/core/AppHome.h"

namespace core {

namespace {

struct ResourceState {
    std::mutex mutex;
    std::string root;
};

ResourceState& state() {
    static ResourceState s;
    return s;
}

}  // namespace

void Resources::setRoot(const std::string& root) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.root = root;
}

std::string Resources::root() {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.root.empty()) return s.root;
    }
    const char* env = std::getenv("PARENTS_RESOURCES");
    if (env && *env) return env;
    return PARENTS_SOURCE_RESOURCES;
}

std::string Resources::path(const std::string& relativeName) {
    std::filesystem::path relative(relativeName);
    if (relativeName.empty() || relative.is_absolute()) return {};
    // Names come from the app's code, but a name must never reach outside the folder.
    for (const auto& part : relative) {
        if (part == "..") return {};
    }
    std::filesystem::path full = std::filesystem::path(root()) / relative;
    std::error_code ec;
    return std::filesystem::exists(full, ec) ? full.string() : std::string();
}

}  // namespace core
