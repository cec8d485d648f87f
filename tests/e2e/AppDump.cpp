/*
 * Reads a dumped view tree from JSON and answers questions about it by walking its "children".
 * Most look-ups go through find, which walks depth first and by default leaves out what does not
 * show. Tab titles, images and badges come from firstOf instead, which searches level by level. A
 * null dump gives empty results, not errors.
 */
#include "tests/e2e/AppDump.h"

#include <algorithm>

#include "platform/core/Json.h"

namespace e2e {

namespace {

bool shows(const core::Value& view) {
    // A view without an "alpha" counts as fully opaque, since the default is 1.
    return !view["hidden"].toBool() && view["alpha"].toDouble(1) > 0;
}

void collect(const core::Value& view, bool showingOnly, const std::function<bool(const core::Value&)>& test,
             std::vector<core::Value>* out) {
    // Leaving here drops the whole subtree, which is how a hidden ancestor hides its descendants
    // without a look upwards.
    if (showingOnly && !shows(view)) return;
    if (test(view)) out->push_back(view);
    for (const auto& child : view["children"].items()) collect(child, showingOnly, test, out);
}

// The first non-empty member under a view, breadth first over the views not hidden: a tab's
// title label sits above the badge inside its icon.
std::string firstOf(const core::Value& view, std::string_view key) {
    std::vector<core::Value> level{view};
    while (!level.empty()) {
        std::vector<core::Value> next;
        for (const auto& v : level) {
            // Only "hidden" counts here, not alpha as in shows; the children of a hidden view are
            // never queued.
            if (v["hidden"].toBool()) continue;
            if (!v[key].str().empty()) return v[key].str();
            for (const auto& child : v["children"].items()) next.push_back(child);
        }
        level = std::move(next);
    }
    return {};
}

}  // namespace

AppDump AppDump::parse(const std::string& json) {
    core::Value tree = core::json::parse(json);
    // Text that does not give a dictionary with "children" yields a null dump, which isNull
    // reports.
    if (!tree.isDictionary() || !tree.contains("children")) return {};
    return AppDump(std::move(tree));
}

std::vector<core::Value> AppDump::find(const std::function<bool(const core::Value&)>& test,
                                       bool showingOnly) const {
    std::vector<core::Value> out;
    if (!tree_.isNull()) collect(tree_, showingOnly, test, &out);
    return out;
}

std::vector<core::Value> AppDump::withText(const std::string& text, bool showingOnly) const {
    return find([&](const core::Value& v) { return v["text"].str() == text; }, showingOnly);
}

std::vector<core::Value> AppDump::ofClass(const std::string& className, bool showingOnly) const {
    return find([&](const core::Value& v) { return v["class"].str() == className; }, showingOnly);
}

std::vector<std::string> AppDump::texts() const {
    std::vector<std::string> out;
    for (const auto& v : find([](const core::Value& v) { return !v["text"].str().empty(); }))
        out.push_back(v["text"].str());
    return out;
}

std::vector<std::string> AppDump::controllers() const {
    std::vector<std::string> out;
    for (const auto& v : find([](const core::Value& v) { return v.contains("controller"); }))
        out.push_back(v["controller"].str());
    return out;
}

std::string AppDump::navigationTitle() const {
    // Bars come in depth-first order, so the last one that shows is taken as the frontmost.
    const auto bars = ofClass("NavigationBar");
    if (bars.empty()) return {};
    // The title is the bar's own label; its buttons hold theirs inside.
    for (const auto& child : bars.back()["children"].items()) {
        if (child["class"].str() == "Label" && shows(child)) return child["text"].str();
    }
    return {};
}

std::vector<AppDump::Tab> AppDump::tabs() const {
    std::vector<Tab> out;
    // The false lets a hidden bar be found too. firstOf starts at each button, so a hidden bar
    // above it does not blank the titles.
    const auto bars = ofClass("TabBar", false);
    if (bars.empty()) return out;
    for (const auto& item : bars.front()["children"].items()) {
        if (item["class"].str() != "TabBarButton") continue;
        std::string badge;
        // The search starts at the icon itself and skips hidden views, so a hidden badge leaves
        // the text empty.
        for (const auto& child : item["children"].items())
            if (child["class"].str() == "ImageView") badge = firstOf(child, "text");
        out.push_back({firstOf(item, "text"), firstOf(item, "image"), item["selected"].toBool(),
                       item["frame"]["x"].toDouble(), badge});
    }
    return out;
}

std::string AppDump::selectedTab() const {
    for (const auto& tab : tabs()) {
        if (tab.selected) return tab.title;
    }
    return {};
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace e2e
