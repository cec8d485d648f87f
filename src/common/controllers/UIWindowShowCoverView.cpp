#include "src/common/controllers/UIWindowShowCoverView.h"

#include <vector>

#include "platform/core/NotificationCenter.h"
#include "src/common/help/ViewFactories.h"

namespace UIWindowShowCoverView {

namespace {

// One "hideCoverView" observation per cover ever shown, as the app always had it: each
// notification closes as many covers as were opened before it. The window is held weakly, so
// an observation outliving its window does nothing.
std::vector<core::Observation>& observations() {
    static std::vector<core::Observation> list;
    return list;
}

}  // namespace

void showViewInWindow(ui::Window& window, ui::ViewPtr view, ui::Color coverColor) {
    auto weakWindow = window.weakSelf<ui::Window>();
    auto close = [weakWindow] {
        if (auto w = weakWindow.lock()) touhed(*w);
    };
    observations().push_back(core::NotificationCenter::defaultCenter().addObserver(
        "hideCoverView", [close](const core::Notification&) { close(); }));

    const ui::Rect bounds = window.bounds();
    ui::ViewPtr cover = createColorView(&window, coverColor, bounds);
    cover->setTag(kCoverTag);
    ui::ViewPtr catcher =
        createColorView(cover.get(), ui::Color::clear(), ui::Rect(0, 0, bounds.width(), bounds.height()));
    addTapGesture(catcher.get(), close);
    if (view) cover->addSubview(std::move(view));
}

void touhed(ui::Window& window) {
    // Only the window's own subviews: a screen's view that happens to carry the tag stays.
    const std::vector<ui::ViewPtr> subviews = window.subviews();
    for (const auto& sub : subviews) {
        if (sub->tag() == kCoverTag) {
            sub->removeFromSuperview();
            return;
        }
    }
}

}  // namespace UIWindowShowCoverView
