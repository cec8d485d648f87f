#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/NotificationCenter.h"

namespace core {

// A property whose observers are told after the setter has stored the new value, with the old
// and the new value. observe(..., initial = true) also calls back at once with the current value
// as both old and new.
template <typename T>
class Observable {
  public:
    using Handler = std::function<void(const T& oldValue, const T& newValue)>;

    Observable() : observers_(std::make_shared<List>()) {}
    explicit Observable(T initial) : value_(std::move(initial)), observers_(std::make_shared<List>()) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }
    operator const T&() const { return value_; }

    void set(T value) {
        T old = std::move(value_);
        value_ = std::move(value);
        // Copy: a handler may add or cancel observations.
        auto snapshot = observers_->entries;
        for (auto& entry : snapshot) {
            if (auto alive = entry.lock()) (*alive)(old, value_);
        }
    }

    [[nodiscard]] Observation observe(Handler handler, bool initial = false) {
        auto shared = std::make_shared<Handler>(std::move(handler));
        observers_->entries.push_back(shared);
        if (initial) (*shared)(value_, value_);
        std::weak_ptr<List> list = observers_;
        return Observation([list, shared]() mutable {
            if (auto l = list.lock()) {
                std::erase_if(l->entries, [&](const std::weak_ptr<Handler>& w) {
                    auto s = w.lock();
                    return !s || s == shared;
                });
            }
            shared.reset();
        });
    }

    std::size_t observerCount() const {
        std::size_t n = 0;
        for (auto& e : observers_->entries) n += e.expired() ? 0 : 1;
        return n;
    }

  private:
    struct List {
        std::vector<std::weak_ptr<Handler>> entries;
    };
    T value_{};
    std::shared_ptr<List> observers_;
};

}  // namespace core
