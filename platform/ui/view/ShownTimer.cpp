#include "platform/ui/view/ShownTimer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/view/View.h"

namespace ui {

namespace {

// The started timers: few at any time, so a change to the tree looks at each.
std::vector<ShownTimer*>& started() {
    static std::vector<ShownTimer*> timers;
    return timers;
}

// In a window, neither the view nor one above it hidden.
bool shownOnScreen(const View& view) {
    if (!view.window()) return false;
    for (const View* v = &view; v; v = v->superview()) {
        if (v->isHidden()) return false;
    }
    return true;
}

}  // namespace

ShownTimer::ShownTimer(View& owner, core::Scheduler::Millis interval, std::function<void()> fn)
    : owner_(owner), interval_(interval), fn_(std::move(fn)) {}

ShownTimer::~ShownTimer() {
    stop();
}

void ShownTimer::start() {
    if (started_) return;
    started_ = true;
    started().push_back(this);
    update();
}

void ShownTimer::stop() {
    if (!started_) return;
    started_ = false;
    std::erase(started(), this);
    update();
}

void ShownTimer::update() {
    const bool run = started_ && shownOnScreen(owner_);
    if (run == isRunning()) return;
    if (!run) {
        timer_->invalidate();
        timer_.reset();
        missed_ = started_;
        return;
    }
    timer_ = core::Timer::scheduled(interval_, true, [this] { fn_(); });
    if (std::exchange(missed_, false) && catchUp_) fn_();
}

void ShownTimer::viewsChanged() {
    if (started().empty()) return;
    // A timer's callback may start or stop timers: go over a copy, skipping those gone.
    const std::vector<ShownTimer*> timers = started();
    for (ShownTimer* timer : timers) {
        if (std::find(started().begin(), started().end(), timer) != started().end()) timer->update();
    }
}

}  // namespace ui
