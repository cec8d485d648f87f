/*
 * Turns a selector string such as "class=Button#2" into a kind, a value and a match number, then
 * looks for the view it names in a live view tree. parse does all the checking of the string; find
 * afterwards lists the views that show, in tree order, and counts matches until it reaches the
 * wanted one. Targets point into the tree rather than own views, so they hold only while that tree
 * stays as it is.
 */
#include "platform/ui/host/AutomationSelector.h"

#include <charconv>

namespace ui {

namespace {

struct KindName {
    std::string_view prefix;
    AutomationSelector::Kind kind;
};

// No prefix here begins another, so at most one entry fits a string and the order is free.
// describe reads the same table backwards, from kind to prefix.
constexpr KindName kKinds[] = {
    {"text=", AutomationSelector::Kind::Text},   {"placeholder=", AutomationSelector::Kind::Placeholder},
    {"image=", AutomationSelector::Kind::Image}, {"tag=", AutomationSelector::Kind::Tag},
    {"class=", AutomationSelector::Kind::Class}, {"id=", AutomationSelector::Kind::Id},
};

template <typename T>
bool parseNumber(std::string_view text, T* out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    // The end check rejects trailing characters: "12a" stops at "a" and fails, as does a number
    // too large for T.
    return ec == std::errc() && end == text.data() + text.size();
}

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Walks parents before children, which sets the order that match numbers count in. Ids are built
// as childId does for the dump, and hidden siblings still use up an index, so an id read from a
// dump finds the same view here.
void collect(View& view, const std::string& id, Rect clip, std::vector<AutomationTarget>* out) {
    if (view.isHidden() || view.alpha() <= 0) return;
    const Rect frame = view.convertRect(view.bounds(), nullptr);
    const Rect shown = frame.intersected(clip);
    if (!shown.isEmpty()) out->push_back({&view, id, shown});
    // A view wholly outside the clip is not listed, yet its children are still visited: unless it
    // clips, they may reach into the visible area.
    const Rect childClip = view.clipsToBounds() ? shown : clip;
    const auto& subviews = view.subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        collect(*subviews[i], id.empty() ? std::to_string(i) : id + "/" + std::to_string(i), childClip, out);
    }
}

}  // namespace

std::optional<AutomationSelector> AutomationSelector::parse(std::string_view text, std::string* error) {
    AutomationSelector selector;
    const KindName* kind = nullptr;
    for (const auto& k : kKinds) {
        if (text.substr(0, k.prefix.size()) == k.prefix) kind = &k;
    }
    if (!kind) {
        *error = "not a selector (text=, placeholder=, image=, tag=, class= or id=): " + std::string(text);
        return std::nullopt;
    }
    selector.kind_ = kind->kind;
    std::string_view value = text.substr(kind->prefix.size());
    // Only digits after the last "#" are a match number, so "text=C#" keeps its "#". Text that
    // itself ends that way needs an explicit number: "text=Room #5#1" looks for "Room #5".
    if (auto hash = value.rfind('#'); hash != std::string_view::npos && isDigits(value.substr(hash + 1))) {
        if (!parseNumber(value.substr(hash + 1), &selector.nth_) || selector.nth_ == 0) {
            *error = "match number must be 1 or more: " + std::string(text);
            return std::nullopt;
        }
        value = value.substr(0, hash);
    }
    if (value.empty()) {
        *error = "empty selector value: " + std::string(text);
        return std::nullopt;
    }
    selector.value_ = std::string(value);
    if (selector.kind_ == Kind::Tag && !parseNumber(value, &selector.tag_)) {
        *error = "tag is not a number: " + std::string(value);
        return std::nullopt;
    }
    if (selector.kind_ == Kind::Id) {
        // Child indexes joined by "/".
        std::string_view rest = value;
        while (true) {
            auto slash = rest.find('/');
            // An empty piece fails too, which rules out "0//2" and "0/".
            if (!isDigits(rest.substr(0, slash))) {
                *error = "id is not a path of child indexes: " + std::string(value);
                return std::nullopt;
            }
            if (slash == std::string_view::npos) break;
            rest = rest.substr(slash + 1);
        }
    }
    return selector;
}

bool AutomationSelector::matches(const AutomationTarget& target) const {
    const View& view = *target.view;
    switch (kind_) {
        case Kind::Text:
            return view.automationText() == value_;
        case Kind::Placeholder:
            return view.automationPlaceholder() == value_;
        case Kind::Image:
            return view.automationImageName() == value_;
        case Kind::Tag:
            return view.tag() == tag_;
        case Kind::Class:
            return view.className() == value_;
        case Kind::Id:
            return target.id == value_;
    }
    return false;
}

std::vector<AutomationTarget> AutomationSelector::visibleViews(View& root) {
    std::vector<AutomationTarget> out;
    const Rect window = root.convertRect(root.bounds(), nullptr);
    collect(root, "", window, &out);
    return out;
}

std::optional<AutomationTarget> AutomationSelector::find(View& root, std::string* error) const {
    std::size_t seen = 0;
    for (const auto& target : visibleViews(root)) {
        // seen grows only on a match, since && stops before it otherwise. With two matches and #3
        // it ends at 2, which the message reports.
        if (matches(target) && ++seen == nth_) return target;
    }
    *error = seen == 0 ? "no visible view matches " + describe()
                       : "only " + std::to_string(seen) + " visible views match " + describe();
    return std::nullopt;
}

std::string AutomationSelector::describe() const {
    std::string text;
    for (const auto& k : kKinds) {
        if (k.kind == kind_) text = std::string(k.prefix);
    }
    text += value_;
    if (nth_ != 1) text += "#" + std::to_string(nth_);
    return text;
}

}  // namespace ui
