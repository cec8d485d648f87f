/*
 * Delivers named notifications to registered handlers and undoes a registration through the
 * Observation it returned. Handlers sit in slots that the registry shares with any post in
 * progress. There is no locking, so registering, posting and cancelling belong on one thread.
 */
#include "platform/core/NotificationCenter.h"

#include <unordered_map>
#include <vector>

namespace core {

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        // What this object observed so far ends before it takes over the other's observation.
        cancel();
        cancel_ = std::move(other.cancel_);
        other.cancel_ = nullptr;
    }
    return *this;
}

void Observation::cancel() {
    // Cleared before the call, so a cancel that re-enters (or throws) runs once.
    auto fn = std::move(cancel_);
    cancel_ = nullptr;
    if (fn) fn();
}

namespace {

// Shared by the registry and the snapshots of running posts: the handler outlives its removal
// until the post is done, and the flag tells that post to skip it.
struct Slot {
    NotificationCenter::Handler handler;
    bool active = true;
};

struct Entry {
    std::uint64_t id;
    std::shared_ptr<Slot> slot;
};

}  // namespace

struct NotificationCenter::State {
    std::unordered_map<std::string, std::vector<Entry>> byName;
    std::uint64_t nextId = 1;

    void remove(const std::string& name, std::uint64_t id) {
        auto it = byName.find(name);
        if (it == byName.end()) return;
        std::erase_if(it->second, [id](const Entry& e) {
            if (e.id != id) return false;
            e.slot->active = false;
            return true;
        });
        if (it->second.empty()) byName.erase(it);
    }
};

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

Observation NotificationCenter::addObserver(const std::string& name, Handler handler) {
    // Ids are not reused, so a late cancel cannot remove someone else's observer.
    const std::uint64_t id = state_->nextId++;
    state_->byName[name].push_back(Entry{id, std::make_shared<Slot>(Slot{std::move(handler)})});
    // Weak, so an Observation may outlive the center; its cancel then does nothing.
    std::weak_ptr<State> weak = state_;
    return Observation([weak, name, id] {
        if (auto state = weak.lock()) state->remove(name, id);
    });
}

void NotificationCenter::post(const std::string& name, Value object, Value userInfo) {
    auto it = state_->byName.find(name);
    if (it == state_->byName.end()) return;
    // Deliver to the observers registered now; one cancelled by an earlier handler is skipped,
    // since its owner may already be gone.
    std::vector<std::shared_ptr<Slot>> snapshot;
    // Handlers may add or cancel observers, which can move the vector or erase the map entry, so
    // the iterator is not used once they run. With A, B and C registered, if A cancels B, C is
    // still called.
    snapshot.reserve(it->second.size());
    for (const auto& entry : it->second) snapshot.push_back(entry.slot);
    const Notification note{name, std::move(object), std::move(userInfo)};
    for (const auto& slot : snapshot) {
        if (slot->active) slot->handler(note);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    auto it = state_->byName.find(name);
    return it == state_->byName.end() ? 0 : it->second.size();
}

}  // namespace core
