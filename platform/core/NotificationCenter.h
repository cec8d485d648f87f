#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Value.h"

namespace core {

struct Notification {
    std::string name;
    Value object;
    Value userInfo;
};

// Keeps one observation alive; destroying it (or calling cancel) stops observing. Screens hold
// their observations as members, so an observer that goes away stops observing.
class Observation {
  public:
    Observation() = default;
    explicit Observation(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Observation(Observation&& other) noexcept : cancel_(std::move(other.cancel_)) { other.cancel_ = nullptr; }
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation() { cancel(); }
    void cancel();
    bool active() const { return static_cast<bool>(cancel_); }

  private:
    std::function<void()> cancel_;
};

// The app's notifications by name, delivered synchronously on the posting (main) thread, to
// observers in the order they registered. An observer added while a post is being delivered
// hears from the next post; one removed during delivery is not called again, not even by the
// post in progress (its owner may be gone). Handlers may post recursively.
class NotificationCenter {
  public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    [[nodiscard]] Observation addObserver(const std::string& name, Handler handler);
    void post(const std::string& name, Value object = {}, Value userInfo = {});
    // Observers currently registered for a name (tests and debugging).
    std::size_t observerCount(const std::string& name) const;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace core
