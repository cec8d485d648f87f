#pragma once

#include <functional>

namespace ui {

class View;

// Follows whether a view shows on screen: in a window, neither it nor a view above it hidden.
// Its callback runs as the view starts or stops showing (another tab chosen, a screen pushed
// over it, hidden), from within that change, before the next frame paints. Main thread; the
// view owns its watch, so the callback may capture the view.
class ShownWatch {
  public:
    ShownWatch(View& owner, std::function<void(bool shown)> changed);
    ~ShownWatch();
    ShownWatch(const ShownWatch&) = delete;
    ShownWatch& operator=(const ShownWatch&) = delete;

    // Follows the view from now: the callback runs at once when it shows already.
    void start();
    // No more callbacks; the view counts as not shown.
    void stop();
    bool isStarted() const { return started_; }
    // Started, and the view showed when last looked at.
    bool isShown() const { return shown_; }

    // Whether each started watch's view shows may have changed (a view moved between windows,
    // was hidden or shown): each calls back when it did.
    static void viewsChanged();

  private:
    void update();

    View& owner_;
    std::function<void(bool)> changed_;
    bool started_ = false;
    bool shown_ = false;
};

}  // namespace ui
