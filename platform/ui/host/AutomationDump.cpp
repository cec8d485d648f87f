#include "platform/ui/host/AutomationDump.h"

#include <vector>

#include "platform/core/Json.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/host/AutomationText.h"
#include "platform/ui/lists/ScrollView.h"

namespace ui {

namespace {

bool shows(const View& view) {
    return !view.isHidden() && view.alpha() > 0.01;
}

// Where a view's text shows in window coordinates: cut by the views around it that clip, and
// by its own bounds when it clips itself. Empty when it draws no text or none of it shows.
Rect shownTextFrame(const View& view, Rect clip) {
    const auto info = AutomationText::of(view);
    if (!info) return {};
    if (view.clipsToBounds()) clip = clip.intersected(view.convertRect(view.bounds(), nullptr));
    return view.convertRect(info->rect, nullptr).intersected(clip);
}

// What of a view's tree takes room on screen for the overlap check: its texts, and controls
// (which a text lying on them would hide or make hard to press).
struct Mark {
    Rect rect;
    bool text;
};

void collectMarks(const View& view, Rect clip, std::vector<Mark>& out) {
    if (!shows(view)) return;
    const Rect frame = view.convertRect(view.bounds(), nullptr);
    if (const Rect text = shownTextFrame(view, clip); !text.isEmpty()) out.push_back({text, true});
    if (dynamic_cast<const Control*>(&view)) {
        if (const Rect r = frame.intersected(clip); !r.isEmpty()) out.push_back({r, false});
    }
    const Rect inner = view.clipsToBounds() ? clip.intersected(frame) : clip;
    for (const auto& sub : view.subviews()) collectMarks(*sub, inner, out);
}

// More than a sliver (antialiasing, a point of rounding) in both directions.
bool overlaps(const std::vector<Mark>& mine, const std::vector<Mark>& theirs) {
    for (const Mark& a : mine) {
        for (const Mark& b : theirs) {
            if (!b.text) continue;
            const Rect both = a.rect.intersected(b.rect);
            if (both.width() > 2 && both.height() > 2) return true;
        }
    }
    return false;
}

std::string childId(const std::string& id, std::size_t index) {
    return id.empty() ? std::to_string(index) : id + "/" + std::to_string(index);
}

core::Value rectValue(const Rect& r) {
    return core::Value::dictionary(
        {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

// `clip` is what the views around this one let show, in window coordinates.
core::Value node(View& view, const std::string& id, Rect clip) {
    const Rect frame = view.convertRect(view.bounds(), nullptr);
    core::Value out = core::Value::dictionary({
        {"id", id},
        {"class", view.className()},
        {"tag", static_cast<long long>(view.tag())},
        {"frame", rectValue(frame)},
        {"hidden", view.isHidden()},
        {"alpha", view.alpha()},
        {"clips", view.clipsToBounds()},
        {"text", view.automationText()},
        {"placeholder", view.automationPlaceholder()},
        {"image", view.automationImageName()},
        {"selected", view.automationSelected()},
        {"enabled", view.automationEnabled()},
        {"highlighted", view.automationHighlighted()},
    });
    if (ViewController* vc = view.viewController()) out.set("controller", vc->className());
    if (dynamic_cast<const Control*>(&view)) out.set("control", true);
    // A solid background hides what lies behind the view.
    if (const auto background = view.backgroundColor(); background && background->a >= 1 && view.alpha() >= 1)
        out.set("opaque", true);
    if (const auto* scroll = dynamic_cast<const ScrollView*>(&view)) {
        // How far it scrolls: what lies under a bar may be scrolled out from under it.
        out.set("scroll", core::Value::dictionary({{"y", scroll->contentOffset().y},
                                                   {"minY", scroll->minimumOffset().y},
                                                   {"maxY", scroll->maximumOffset().y}}));
    }
    if (const auto info = AutomationText::of(view)) {
        out.set("truncated", info->truncated);
        out.set("shownText", info->shown);
        out.set("lines", static_cast<long long>(info->lines));
        out.set("lineHeight", info->lineHeight);
        out.set("textFrame", rectValue(shownTextFrame(view, clip)));
    }
    const Rect inner = view.clipsToBounds() ? clip.intersected(frame) : clip;
    const auto& subviews = view.subviews();
    std::vector<std::vector<Mark>> marks(subviews.size());
    for (std::size_t i = 0; i < subviews.size(); ++i) collectMarks(*subviews[i], inner, marks[i]);
    core::Value children = core::Value::array();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        core::Value child = node(*subviews[i], childId(id, i), inner);
        core::Value over = core::Value::array();
        for (std::size_t j = 0; j < subviews.size(); ++j) {
            if (j != i && overlaps(marks[i], marks[j])) over.append(childId(id, j));
        }
        child.set("overlaps", over);
        children.append(child);
    }
    out.set("children", children);
    return out;
}

}  // namespace

core::Value AutomationDump::tree(View& root) {
    return node(root, "", root.convertRect(root.bounds(), nullptr));
}

std::string AutomationDump::json(View& root) {
    return core::json::writePretty(tree(root));
}

}  // namespace ui
