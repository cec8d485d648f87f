#include "platform/ui/view/ShownWatch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/view/View.h"

namespace ui {

namespace {

// The started watches: few at any time, so a change to the tree looks at each.
std::vector<ShownWatch*>& started() {
    static std::vector<ShownWatch*> watches;
    return watches;
}

bool shownOnScreen(const View& view) {
    if (!view.window()) return false;
    for (const View* v = &view; v; v = v->superview()) {
        if (v->isHidden()) return false;
    }
    return true;
}

}  // namespace

ShownWatch::ShownWatch(View& owner, std::function<void(bool shown)> changed)
    : owner_(owner), changed_(std::move(changed)) {}

ShownWatch::~ShownWatch() {
    if (started_) std::erase(started(), this);
}

void ShownWatch::start() {
    if (started_) return;
    started_ = true;
    started().push_back(this);
    update();
}

void ShownWatch::stop() {
    if (!started_) return;
    started_ = false;
    shown_ = false;
    std::erase(started(), this);
}

void ShownWatch::update() {
    const bool shown = shownOnScreen(owner_);
    if (shown == shown_) return;
    shown_ = shown;
    changed_(shown);
}

void ShownWatch::viewsChanged() {
    if (started().empty()) return;
    // A callback may start or stop watches: go over a copy, skipping those gone.
    const std::vector<ShownWatch*> watches = started();
    for (ShownWatch* watch : watches) {
        if (std::find(started().begin(), started().end(), watch) != started().end()) watch->update();
    }
}

}  // namespace ui
