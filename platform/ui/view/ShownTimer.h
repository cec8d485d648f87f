#pragma once

#include <functional>
#include <memory>

#include "platform/core/Scheduler.h"
#include "platform/ui/view/ShownWatch.h"

namespace ui {

class View;

// A repeating timer of a view that runs only while the view is shown: in a window, neither it
// nor a view above it hidden. It stops as the view goes off screen (another tab chosen, a
// screen pushed over it, hidden) and starts again, a whole interval later, when the view
// shows, so a view out of sight costs no wake-ups. What a timer counts in real time (a
// countdown) reads the clock rather than counting ticks. Main thread; the view owns its timer,
// so the callback may capture the view.
class ShownTimer {
  public:
    ShownTimer(View& owner, core::Scheduler::Millis interval, std::function<void()> fn);
    ~ShownTimer();
    ShownTimer(const ShownTimer&) = delete;
    ShownTimer& operator=(const ShownTimer&) = delete;

    // Runs whenever the view shows, until stop().
    void start();
    // The callback also runs as soon as the view shows again after time off screen, so what it
    // shows (a countdown's text) is up to date at once. Off by default (a carousel waits).
    void setCatchUpOnShow(bool catchUp) { catchUp_ = catchUp; }
    void stop();
    bool isStarted() const { return started_; }
    // Started and its view shown: it fires.
    bool isRunning() const { return static_cast<bool>(timer_); }

  private:
    void shownChanged(bool shown);

    ShownWatch watch_;
    core::Scheduler::Millis interval_;
    std::function<void()> fn_;
    bool started_ = false;
    bool catchUp_ = false;
    bool missed_ = false;  // started but off screen since it last ran
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace ui
