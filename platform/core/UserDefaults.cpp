/*
 * Keeps a dictionary in memory over one JSON file: the constructor loads it, the accessors work on
 * the copy in memory and synchronize() writes it out whole. The standard store is one shared
 * instance, made on first use under a mutex, and setObject() on it can queue a save on the main
 * thread.
 */
#include "platform/core/UserDefaults.h"

#include <memory>
#include <mutex>

#include "platform/core/AppHome.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Scheduler.h"

namespace core {

namespace {

std::mutex& standardMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<UserDefaults>& standardSlot() {
    static std::shared_ptr<UserDefaults> slot;
    return slot;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& slot = standardSlot();
    if (!slot) {
        slot = std::make_shared<UserDefaults>(AppHome::library() + "/Preferences/defaults.json");
        // Set here alone, so a store opened by its path writes only when synchronize() is called.
        slot->autoSave_ = true;
    }
    // The reference outlives the lock but not resetStandard(): ask for standard() again after a
    // reset.
    return *slot;
}

void UserDefaults::resetStandard() {
    std::lock_guard lock(standardMutex());
    standardSlot().reset();
}

void UserDefaults::changed() {
    if (!autoSave_ || saveQueued_) return;
    saveQueued_ = true;
    // Weak, so that a store dropped by resetStandard() before the posted call runs is not written
    // after all.
    std::weak_ptr<UserDefaults> weak = standardSlot();
    Scheduler::post([weak] {
        auto store = weak.lock();
        if (store && store->saveQueued_) store->synchronize();
    });
}

// path_ is declared before values_ and so is ready when the file is loaded; the parameter has been
// moved from by then.
UserDefaults::UserDefaults(std::string path)
    : path_(std::move(path)), values_(JsonFile::loadDictionary(path_)) {}

// Values go in and come out as copies, as the phone's defaults hand out immutable objects: an
// edit to a row after storing it must not change what is stored behind synchronize()'s back.
Value UserDefaults::objectForKey(std::string_view key) const {
    return values_.get(key).deepCopy();
}

void UserDefaults::setObject(Value value, std::string_view key) {
    if (value.isNull()) {
        values_.remove(key);
    } else {
        values_.set(key, value.deepCopy());
    }
    changed();
}

void UserDefaults::removeObject(std::string_view key) {
    values_.remove(key);
}

bool UserDefaults::boolForKey(std::string_view key) const {
    return values_.get(key).toBool();
}

void UserDefaults::setBool(bool value, std::string_view key) {
    values_.set(key, Value(value));
}

std::string UserDefaults::stringForKey(std::string_view key) const {
    return values_.get(key).str();
}

bool UserDefaults::synchronize() {
    return JsonFile::save(path_, values_);
}

}  // namespace core
