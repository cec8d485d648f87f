#include "tests/e2e/TextFitCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include <QChar>
#include <QList>
#include <QString>

namespace e2e {

namespace {

// The fewest characters of a cut text that still say something.
constexpr std::size_t kMinKept = 2;

bool shows(const core::Value& view) {
    return !view["hidden"].toBool() && view["alpha"].toDouble(1) > 0.01;
}

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    double midY() const { return y + height / 2; }
};

Box boxOf(const core::Value& rect) {
    return {rect["x"].toDouble(), rect["y"].toDouble(), rect["width"].toDouble(), rect["height"].toDouble()};
}

// More than a sliver (antialiasing, a point of rounding) in both directions, as the dump counts.
bool meet(const Box& a, const Box& b) {
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 2 && h > 2;
}

std::string describe(const core::Value& view) {
    std::string text = view["text"].str();
    if (text.empty()) text = view["placeholder"].str();
    if (text.empty()) text = view["image"].str();
    // Where the text shows, for a view with text.
    const Box f = boxOf(view.contains("textFrame") ? view["textFrame"] : view["frame"]);
    char where[96];
    std::snprintf(where, sizeof where, " at (%.1f, %.1f, %.1f x %.1f)", f.x, f.y, f.width, f.height);
    return view["class"].str() + " " + view["id"].str() + " \"" + text + "\"" + where;
}

// A control that draws nothing of its own (no title, no picture) is a tap area over what shows
// there: the text it meets is its caption (a tab, an icon's name, a tappable row's title) or
// stands beside it, and shows whole either way.
bool isTapArea(const core::Value& control) {
    return control["control"].toBool() && control["text"].str().empty() && control["image"].str().empty();
}

// A text, or a control with something of its own to show, somewhere in a tree; with the scroll
// view nearest above it, when there is one.
struct Mark {
    const core::Value* view;
    Box box;
    bool text;
    const core::Value* scroll;
    // The solid background it stands on within its tree (the view itself or one around it), which
    // hides what lies behind where it reaches.
    std::optional<Box> backing;
};

void collectMarks(const core::Value& view, const core::Value* scroll, std::optional<Box> backing,
                  std::vector<Mark>& out) {
    if (!shows(view)) return;
    if (view["opaque"].toBool()) backing = boxOf(view["frame"]);
    if (view.contains("textFrame")) {
        const Box t = boxOf(view["textFrame"]);
        if (t.width > 0 && t.height > 0) out.push_back({&view, t, true, scroll, backing});
    }
    if (view["control"].toBool() && !isTapArea(view))
        out.push_back({&view, boxOf(view["frame"]), false, scroll, backing});
    const core::Value* inner = view.contains("scroll") ? &view : scroll;
    for (const auto& child : view["children"].items()) collectMarks(child, inner, backing, out);
}

// Where two boxes meet.
Box common(const Box& a, const Box& b) {
    const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::min(a.x + a.width, b.x + b.width) - x, std::min(a.y + a.height, b.y + b.height) - y};
}

// Whether a box lies wholly within another.
bool within(const Box& inner, const Box& outer) {
    return inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 &&
           inner.x + inner.width <= outer.x + outer.width + 0.5 &&
           inner.y + inner.height <= outer.y + outer.height + 0.5;
}

// Content passing under a bar or a panel at the edge of its scroll view stands there only while
// it is scrolled so: fine when the scroll view can still take it out from under (scrolling on
// for what is in its lower half, back for what is in its upper half).
bool scrollsOut(const Mark& content) {
    if (!content.scroll) return false;
    const core::Value& s = (*content.scroll)["scroll"];
    return content.box.midY() > boxOf((*content.scroll)["frame"]).midY()
               ? s["y"].toDouble() < s["maxY"].toDouble() - 1
               : s["y"].toDouble() > s["minY"].toDouble() + 1;
}

// A view's index among its siblings: the last part of its id.
long lastIndex(const std::string& id) {
    const auto slash = id.rfind('/');
    return std::stol(slash == std::string::npos ? id : id.substr(slash + 1));
}

// How many characters of a cut text show before its "…" (spaces aside).
std::size_t keptCharacters(const std::string& shown) {
    std::size_t kept = 0;
    for (const char32_t c : QString::fromStdString(shown).toUcs4())
        if (c != U'\u2026' && !QChar::isSpace(c)) ++kept;
    return kept;
}

// The views that show, by id.
void collect(const core::Value& view, std::map<std::string, core::Value>& out) {
    if (!shows(view)) return;
    out[view["id"].str()] = view;
    for (const auto& child : view["children"].items()) collect(child, out);
}

// Texts cut in a navigation bar: a screen's title there is read whole.
void collectCutInBars(const core::Value& view, bool inBar, std::vector<std::string>& out) {
    if (!shows(view)) return;
    inBar = inBar || view["class"].str() == "NavigationBar";
    if (inBar && view["truncated"].toBool())
        out.push_back("cut in the navigation bar to \"" + view["shownText"].str() + "\": " + describe(view));
    for (const auto& child : view["children"].items()) collectCutInBars(child, inBar, out);
}

}  // namespace

std::vector<std::string> TextFitCheck::problems(const AppDump& dump) const {
    std::vector<std::string> found;
    if (dump.isNull()) return {"no dump"};
    std::map<std::string, core::Value> views;
    collect(dump.tree(), views);
    collectCutInBars(dump.tree(), false, found);
    std::set<std::pair<std::string, std::string>> pairs;
    for (const auto& [id, view] : views) {
        if (view.contains("textFrame")) {
            const Box text = boxOf(view["textFrame"]);
            const Box frame = boxOf(view["frame"]);
            // Cut with room to spare: the box holds another line of its font.
            const double line = view["lineHeight"].toDouble();
            const double lines = static_cast<double>(view["lines"].toInt());
            if (view["truncated"].toBool() && line > 0 && frame.height >= (lines + 1) * line - line / 12)
                found.push_back("cut with room for another line: " + describe(view));
            // Cut to a character or two and "…": nothing a parent can read.
            if (view["truncated"].toBool() && keptCharacters(view["shownText"].str()) < kMinKept &&
                keptCharacters(view["text"].str()) > keptCharacters(view["shownText"].str()))
                found.push_back("cut to \"" + view["shownText"].str() + "\": " + describe(view));
            const bool shown = text.width > 0 && text.height > 0;
            const double slack = 0.5;
            if (shown && (text.x < -slack || text.y < -slack || text.x + text.width > width_ + slack ||
                          text.y + text.height > height_ + slack))
                found.push_back("text outside the window: " + describe(view));
        }
        // Siblings whose trees meet: which of their texts and controls do, and whether that is
        // only content scrolled under the other.
        for (const auto& other : view["overlaps"].items()) {
            const std::string otherId = other.str();
            if (!views.count(otherId) || !pairs.insert(std::minmax(id, otherId)).second) continue;
            std::vector<Mark> mine, theirs;
            collectMarks(view, nullptr, std::nullopt, mine);
            collectMarks(views.at(otherId), nullptr, std::nullopt, theirs);
            // Of two siblings, the later one stands in front.
            const bool mineInFront = lastIndex(id) > lastIndex(otherId);
            for (const Mark& a : mine) {
                for (const Mark& b : theirs) {
                    if (!(a.text || b.text) || !meet(a.box, b.box)) continue;
                    if (scrollsOut(a) || scrollsOut(b)) continue;
                    // What the front one stands on hides the other: a pop-up over a list.
                    const Mark& front = mineInFront ? a : b;
                    if (front.backing && within(common(a.box, b.box), *front.backing)) continue;
                    found.push_back("overlap: " + describe(*a.view) + " meets " + describe(*b.view));
                }
            }
        }
    }
    return found;
}

}  // namespace e2e
