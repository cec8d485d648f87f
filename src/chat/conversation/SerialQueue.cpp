/*
 * Chains jobs so that the completion of one starts the next, with a shared state that outlives the
 * queue object.
 */
#include "src/chat/conversation/SerialQueue.h"

#include "platform/core/Scheduler.h"

void SerialQueue::async(Prepare prepare) {
    state_->jobs.push_back(std::move(prepare));
    if (!state_->running) next(state_);
}

void SerialQueue::next(const std::shared_ptr<State>& state) {
    if (state->jobs.empty()) {
        state->running = false;
        return;
    }
    state->running = true;
    // Taken off the queue before it is called: a prepare that queues another job only appends,
    // because running is already true.
    Prepare prepare = std::move(state->jobs.front());
    state->jobs.pop_front();
    Work work = prepare ? prepare() : Work();
    auto finish = std::make_shared<Finish>();
    core::BackgroundQueue::runVoid(
        [work = std::move(work), finish] {
            if (work) *finish = work();
        },
        [state, finish] {
            if (*finish) (*finish)();
            next(state);
        });
}
