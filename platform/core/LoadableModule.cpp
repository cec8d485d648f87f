/*
 * Finds a shared library, opens it and asks it for its entry object. The first entry() runs
 * load(), which stores either the object or a reason; later calls only read what was stored. A
 * failed search is as final as a successful one, since load() is not repeated.
 */
#include "platform/core/LoadableModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"

namespace core {

namespace {

namespace fs = std::filesystem;

using EntryFunction = void* (*)(int);

}  // namespace

LoadableModule::LoadableModule(std::string name, int interfaceVersion)
    : name_(std::move(name)), version_(interfaceVersion) {}

std::string LoadableModule::fileName() const {
    return "libparents-" + name_ + ".so";
}

std::vector<std::string> LoadableModule::folders() {
    // The value is taken as one folder, not split at colons; an empty one counts as unset.
    if (const char* set = std::getenv("PARENTS_MODULES"); set && *set) return {set};
    const std::string beside = files::besideProgram("../lib/parents");
    if (beside.empty()) return {};
    return {beside};
}

void* LoadableModule::entry() {
    // Threads that arrive during the first load wait here until it has finished. The mutex must
    // not be held yet, because load() locks it too.
    std::call_once(once_, [this] { load(); });
    std::lock_guard lock(mutex_);
    return entry_;
}

std::string LoadableModule::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool LoadableModule::isLoaded() const {
    std::lock_guard lock(mutex_);
    return entry_ != nullptr;
}

void LoadableModule::load() {
    const std::string file = fileName();
    std::string why;
    void* found = nullptr;
    std::string searched;
    for (const std::string& folder : folders()) {
        searched += (searched.empty() ? "" : ", ") + folder;
        const fs::path path = fs::path(folder) / file;
        std::error_code ec;
        if (!fs::exists(path, ec)) continue;
        // Never closed: what it made (Qt objects, codec tables) lives until the process ends.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* text = ::dlerror();
            why = "the " + name_ + " module cannot be loaded: " + (text ? text : path.string());
            // A file that exists but does not open ends the search; later folders are not tried.
            break;
        }
        auto function = reinterpret_cast<EntryFunction>(::dlsym(library, kModuleEntryName));
        found = function ? function(version_) : nullptr;
        if (!found) {
            why = "the " + name_ + " module at " + path.string() + " belongs to another version of the app";
        }
        break;
    }
    // An empty reason here means that no folder had the file.
    if (!found && why.empty()) {
        why = "the " + name_ + " module is not installed: no " + file + " in " +
              (searched.empty() ? std::string("(no folder)") : searched);
    }
    if (!found) debugLog(why);
    // Locked only for the two stores, so error() and isLoaded() do not wait while a library opens.
    std::lock_guard lock(mutex_);
    entry_ = found;
    error_ = why;
}

}  // namespace core
