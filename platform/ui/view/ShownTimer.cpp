/*
 * The watch drives the timer: its callback creates a repeating timer when the view shows and
 * invalidates it when the view hides, so starting means only starting the watch.
 */
#include "platform/ui/view/ShownTimer.h"

#include <utility>

namespace ui {

ShownTimer::ShownTimer(View& owner, core::Scheduler::Millis interval, std::function<void()> fn)
    : watch_(owner, [this](bool shown) { shownChanged(shown); }), interval_(interval), fn_(std::move(fn)) {}

ShownTimer::~ShownTimer() {
    stop();
}

void ShownTimer::start() {
    if (started_) return;
    started_ = true;
    watch_.start();
}

void ShownTimer::stop() {
    if (!started_) return;
    started_ = false;
    watch_.stop();
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
        missed_ = false;
    }
}

void ShownTimer::shownChanged(bool shown) {
    if (!shown) {
        // The watch begins as not shown and reports only changes, so a hide follows a show and
        // timer_ is set.
        timer_->invalidate();
        timer_.reset();
        missed_ = true;
        return;
    }
    timer_ = core::Timer::scheduled(interval_, true, [this] { fn_(); });
    if (std::exchange(missed_, false) && catchUp_) fn_();
}

}  // namespace ui
