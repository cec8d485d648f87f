#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace chat {

// Observers held weakly, in the order they were added: one that goes away is dropped, one
// added twice is kept once. Notifying works on a snapshot, so an observer may add or remove
// observers (itself included) while it is being told.
template <typename T>
class ObserverList {
  public:
    void add(const std::weak_ptr<T>& observer) {
        auto strong = observer.lock();
        if (!strong) return;
        prune();
        for (auto& entry : entries_) {
            if (entry.lock() == strong) return;
        }
        entries_.push_back(observer);
    }

    void remove(const T* observer) {
        std::erase_if(entries_, [&](const std::weak_ptr<T>& entry) {
            auto strong = entry.lock();
            return !strong || strong.get() == observer;
        });
    }

    template <typename Fn>
    void forEach(Fn&& fn) {
        auto snapshot = entries_;
        for (auto& entry : snapshot) {
            if (auto strong = entry.lock()) fn(*strong);
        }
    }

    std::size_t size() const {
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e.expired(); }));
    }

  private:
    void prune() {
        std::erase_if(entries_, [](const std::weak_ptr<T>& entry) { return entry.expired(); });
    }

    std::vector<std::weak_ptr<T>> entries_;
};

}  // namespace chat
