/*
 * Runs the retry callback from one single-shot QTimer, whose wait grows with each later() that
 * starts it; stop() keeps the wait reached, while reset() forgets it.
 */
#include "platform/chat/RetryTimer.h"

#include <QTimer>
#include <algorithm>

namespace chat {

RetryTimer::RetryTimer(std::chrono::milliseconds shortest, std::chrono::milliseconds longest,
                       std::function<void()> retry)
    : shortest_(shortest), longest_(longest), timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), std::move(retry));
}

RetryTimer::~RetryTimer() = default;

void RetryTimer::later() {
    if (timer_->isActive()) return;
    // With 1000 and 8000 ms the waits run 1000, 2000, 4000, 8000, 8000: the initial 0 is raised to
    // the shortest.
    wait_ = std::clamp(wait_ * 2, shortest_, longest_);
    timer_->start(wait_);
}

void RetryTimer::stop() {
    timer_->stop();
}

void RetryTimer::reset() {
    timer_->stop();
    wait_ = std::chrono::milliseconds(0);
}

}  // namespace chat
