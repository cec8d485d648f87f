#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sample {

// Applications to join a class ("joinclass") waiting for the class's head teacher, who accepts
// each one a set time after it came (or never, when no delay is set). Time is read from a clock
// that tests may replace.
class JoinBook {
  public:
    using Clock = std::chrono::steady_clock;
    struct Application {
        std::string userId, classId, name, mobile;
        Clock::time_point at;
    };

    // Nothing: the head teacher never answers.
    void setAcceptDelay(std::optional<std::chrono::seconds> delay) { delay_ = delay; }
    std::optional<std::chrono::seconds> acceptDelay() const { return delay_; }
    void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

    void apply(std::string userId, std::string classId, std::string name, std::string mobile);
    bool isWaiting(std::string_view userId) const;
    // The applications whose time has come, taken out of the book in the order they came.
    std::vector<Application> takeAccepted();

  private:
    std::optional<std::chrono::seconds> delay_ = std::chrono::seconds(30);
    std::function<Clock::time_point()> clock_ = [] { return Clock::now(); };
    std::vector<Application> waiting_;
};

}  // namespace sample
