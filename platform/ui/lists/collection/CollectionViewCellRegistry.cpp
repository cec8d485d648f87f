/*
 * Maps class names to cell factories in one process-wide table behind a mutex, so names can be
 * registered and looked up from different threads.
 */
#include "platform/ui/lists/collection/CollectionViewCellRegistry.h"

#include <map>
#include <mutex>

namespace ui {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, CollectionViewCellRegistry::Factory> factories;
    Registry() {
        auto plain = [] { return View::create<CollectionViewCell>(); };
        factories["CollectionViewCell"] = plain;
        factories["UICollectionViewCell"] = plain;
    }
};

Registry& registry() {
    // Created on first use and never destroyed, so it can still be used while other statics are
    // torn down.
    static auto* r = new Registry;
    return *r;
}

}  // namespace

void CollectionViewCellRegistry::registerClass(const std::string& className, Factory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // A name registered again keeps the later factory.
    r.factories[className] = std::move(factory);
}

bool CollectionViewCellRegistry::contains(const std::string& className) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.factories.count(className) > 0;
}

CollectionViewCellPtr CollectionViewCellRegistry::make(const std::string& className) {
    // The factory is copied out and run after the lock is released; one that used the registry
    // itself would otherwise block on the held mutex.
    Factory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.factories.find(className);
        if (it == r.factories.end()) return nullptr;
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

}  // namespace ui
