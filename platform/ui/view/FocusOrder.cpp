/*
 * Walks the window's view tree depth first, gathers the text inputs that a click could reach, then
 * sorts them into rows and each row from left to right. Layout runs first because both the hit
 * tests and the sorting read the views' frames.
 */
#include "platform/ui/view/FocusOrder.h"

#include <algorithm>

#include "platform/ui/view/TextInput.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

bool shown(const View& view) {
    return !view.isHidden() && view.alpha() >= 0.01 && view.isUserInteractionEnabled();
}

// The window's own subview that holds the view.
const View* topLevel(const View* view, const Window& window) {
    while (view && view->superview() != &window) view = view->superview();
    // Null if the climb runs out of superviews before it meets the window.
    return view;
}

void collect(View& view, Window& window, std::vector<View*>& found) {
    if (!shown(view)) return;
    if (dynamic_cast<TextInput*>(&view) && view.canBecomeFirstResponder()) {
        const Rect r = view.convertRect(view.bounds(), nullptr);
        View* hit = window.hitTest({r.midX(), r.midY()});
        if (hit && (hit == &view || hit->isDescendantOf(&view) || window.isOverlay(topLevel(hit, window))))
            found.push_back(&view);
        // The walk stops at such an input even when something covers it, so views inside it are
        // not searched.
        return;
    }
    for (const auto& sub : view.subviews()) collect(*sub, window, found);
}

}  // namespace

std::vector<View*> textInputsInReadingOrder(Window& window) {
    window.layoutIfNeeded();
    std::vector<View*> found;
    for (const auto& sub : window.subviews()) collect(*sub, window, found);

    struct Placed {
        View* view;
        Rect frame;
    };
    std::vector<Placed> placed;
    for (View* v : found) placed.push_back({v, v->convertRect(v->bounds(), nullptr)});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.frame.minY() < b.frame.minY(); });
    std::vector<View*> order;
    // The first input of a row sets its limit. After one spanning y 10 to 40, one spanning 20 to
    // 44 (middle 32) joins the row, while one spanning 30 to 60 (middle 45) opens the next.
    for (std::size_t i = 0; i < placed.size();) {
        std::size_t end = i + 1;
        while (end < placed.size() && placed[end].frame.midY() < placed[i].frame.maxY()) ++end;
        std::stable_sort(placed.begin() + static_cast<long>(i), placed.begin() + static_cast<long>(end),
                         [](const Placed& a, const Placed& b) { return a.frame.minX() < b.frame.minX(); });
        for (std::size_t k = i; k < end; ++k) order.push_back(placed[k].view);
        i = end;
    }
    return order;
}

}  // namespace ui
