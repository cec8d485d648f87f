#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace core {

class Timer;

// The main-thread scheduler: calls posted to the main thread, delayed calls and timers.
//
// It runs on the Qt event loop by default. Tests switch it to a manual clock
// (useManualClock()): then delayed calls and timers fire only when advance() moves the clock
// past their time, in time order, so a 5-second carousel tick needs no waiting. Calls posted
// with post() always go through the event loop (they may come from other threads). Switching
// clocks carries live timers over (due one interval after the switch) and moves delayed calls
// still waiting on the manual clock to the real one.
class Scheduler {
  public:
    using Millis = std::chrono::milliseconds;

    // Runs fn on the main thread soon; callable from any thread.
    static void post(std::function<void()> fn);
    // Runs fn on the main thread after delay (the phone's dispatch_after). Fire and forget.
    static void after(Millis delay, std::function<void()> fn);
    // Milliseconds on the scheduler's clock (monotonic; the manual clock's own time in tests).
    static long long nowMillis();

    // Manual clock, for tests.
    static void useManualClock();
    static void useRealClock();
    static bool manualClock();
    // Moves the manual clock forward, firing due timers in time order (a timer that fires
    // more than once within the step fires each time; calls due at the same time fire in the
    // order they were scheduled; calls scheduled by a callback fire too when due within the
    // step). A repeating timer of interval 0 counts as 1 ms here.
    static void advance(Millis step);
    // Timers and delayed calls still waiting (either clock).
    static std::size_t pendingTimers();
};

// A timer on the scheduler, like the phone's scheduled timer: while it is scheduled the
// scheduler keeps it (and what its callback holds) alive; invalidate() stops it and lets go.
class Timer : public std::enable_shared_from_this<Timer> {
  public:
    static std::shared_ptr<Timer> scheduled(Scheduler::Millis interval, bool repeats,
                                            std::function<void()> fn);
    void invalidate();
    bool isValid() const { return valid_; }
    Scheduler::Millis interval() const { return interval_; }
    // Fires the callback now (a repeating timer keeps its schedule; a one-shot one ends).
    void fire();

    Timer(Scheduler::Millis interval, bool repeats, std::function<void()> fn);
    ~Timer();

  private:
    friend class Scheduler;
    friend struct SchedulerImpl;
    Scheduler::Millis interval_;
    bool repeats_;
    bool valid_ = true;
    std::function<void()> fn_;
    long long due_ = 0;
    unsigned long long order_ = 0;  // tie-break among timers due at the same time (manual clock)
    void* handle_ = nullptr;        // the real clock's QTimer
};

// Work on a background thread whose result comes back on the main thread.
class BackgroundQueue {
  public:
    template <typename R>
    static void run(std::function<R()> work, std::function<void(R)> done) {
        auto result = std::make_shared<R>();
        runVoid([work = std::move(work), result] { *result = work(); },
                [done = std::move(done), result] { done(std::move(*result)); });
    }
    static void runVoid(std::function<void()> work, std::function<void()> done);
    // Jobs whose continuation has not run yet (for the automation driver's idle).
    static int pending();
    // Blocks until every queued job and its main-thread continuation has been dispatched
    // (tests).
    static void waitForIdle();
};

}  // namespace core
