/*
 * Picks the scroll view that keys should move and turns a key press into a scroll of it. The press
 * is sorted into line, page or edge first, and the view tree is searched only for a key that
 * scrolls. A false result means that nothing was scrolled and the key is still free for others.
 */
#include "platform/ui/lists/KeyScrolling.h"

#include <algorithm>

#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

constexpr double kLine = 40;

// A hidden or fully transparent ancestor hides the view too, so the walk goes up to the root;
// collect() then checks the levels below.
bool shows(const View& view) {
    for (const View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0) return false;
    return true;
}

// How much of the view shows in its window, in square points.
double shownArea(View& view) {
    Window* window = view.window();
    if (!window) return 0;
    const Rect r = view.convertRect(view.bounds(), nullptr).intersected(window->bounds());
    return r.isEmpty() ? 0 : r.width() * r.height();
}

// A scroll view that fails the test, such as a paging one, is still searched for others inside it.
// The comparison is strict: on equal areas the first one found stays, and one with no area in the
// window is not chosen.
void collect(View& view, ScrollView** best, double* bestArea) {
    if (view.isHidden() || view.alpha() <= 0) return;
    if (auto* scroll = dynamic_cast<ScrollView*>(&view);
        scroll && scroll->isScrollEnabled() && scroll->scrollsVertically() && !scroll->isPagingEnabled()) {
        const double area = shownArea(*scroll);
        if (area > *bestArea) {
            *best = scroll;
            *bestArea = area;
        }
    }
    for (const ViewPtr& sub : view.subviews()) collect(*sub, best, bestArea);
}

}  // namespace

ScrollView* scrollViewForKeys(View& front) {
    if (!shows(front)) return nullptr;
    ScrollView* best = nullptr;
    double area = 0;
    collect(front, &best, &area);
    return best;
}

bool scrollByKey(View& front, const KeyPress& press) {
    const bool plain = (press.modifiers & ~KeyModifierShift) == 0;
    if (!plain) return false;
    const bool space = press.key == Key::Character && press.text == " ";
    const bool line = press.key == Key::Up || press.key == Key::Down;
    const bool page = press.key == Key::PageUp || press.key == Key::PageDown || space;
    const bool edge = press.key == Key::Home || press.key == Key::End;
    if (!line && !page && !edge) return false;
    ScrollView* scroll = scrollViewForKeys(front);
    if (!scroll) return false;
    if (edge) {
        scroll->scrollToEdge(press.key == Key::End);
        return true;
    }
    const bool up = press.key == Key::Up || press.key == Key::PageUp || (space && press.shift());
    const EdgeInsets inset = scroll->contentInset();
    // A page keeps one line of the old text in view: 667 high with insets of 64 and 49 moves by
    // 514. A very low view still moves by a line.
    const double screenful = std::max(kLine, scroll->bounds().height() - inset.top - inset.bottom - kLine);
    const double step = line ? kLine : screenful;
    scroll->scrollByWheel(0, up ? -step : step);
    return true;
}

}  // namespace ui
