#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace chat {

// Tries again what failed, waiting longer each time: the first wait is `shortest`, each next
// one twice the last, at most `longest`, until reset. Runs on the thread's event loop.
class RetryTimer {
  public:
    RetryTimer(std::chrono::milliseconds shortest, std::chrono::milliseconds longest,
               std::function<void()> retry);
    ~RetryTimer();
    RetryTimer(const RetryTimer&) = delete;
    RetryTimer& operator=(const RetryTimer&) = delete;

    // Starts the next wait, unless one is under way.
    void later();
    void stop();
    // Stops, and the next wait is the shortest again.
    void reset();

  private:
    std::chrono::milliseconds shortest_;
    std::chrono::milliseconds longest_;
    std::chrono::milliseconds wait_{0};
    std::unique_ptr<QTimer> timer_;
};

}  // namespace chat
