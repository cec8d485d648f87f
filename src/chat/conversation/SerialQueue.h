#pragma once

#include <deque>
#include <functional>
#include <memory>

// A screen's own serial queue: jobs run one at a time in the order they were queued. Each job
// is prepared on the main thread when its turn comes (so it sees what the jobs before it
// handed over), works on a background thread and hands its result back on the main thread.
class SerialQueue {
  public:
    // prepare (main thread) → the work (background) → what the work answers runs on the main
    // thread.
    using Finish = std::function<void()>;
    using Work = std::function<Finish()>;
    using Prepare = std::function<Work()>;

    void async(Prepare prepare);
    // No job waits or runs.
    bool isIdle() const { return !state_->running && state_->jobs.empty(); }

  private:
    struct State {
        std::deque<Prepare> jobs;
        bool running = false;
    };
    static void next(const std::shared_ptr<State>& state);

    // Shared with the jobs in flight, which may end after the queue's owner went away.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
