/*
 * Keeps two stacks of text states for an editor and works out the smallest edit that turns one
 * string into another. A change pushes the state before it, unless it continues a run, and empties
 * the redo stack; undo and redo each pop one stack and push the caller's current state onto the
 * other. The last kind and caret decide whether the next change joins the step on top.
 */
#include "platform/ui/controls/TextHistory.h"

#include <algorithm>
#include <utility>

#include "platform/core/Strings.h"

namespace ui {

void TextHistory::changed(State before, Kind kind, std::size_t caretAfter) {
    // Typing on from where the last keystroke left the caret adds to the same step.
    const bool continues = kind != Kind::Other && kind == lastKind_ && !undo_.empty() &&
                           before.selection.length == 0 && before.selection.location == lastCaret_;
    if (!continues) {
        undo_.push_back(std::move(before));
        if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
    }
    redo_.clear();
    lastKind_ = kind;
    lastCaret_ = caretAfter;
}

std::optional<TextHistory::State> TextHistory::undo(State current) {
    if (undo_.empty()) return std::nullopt;
    State back = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(std::move(current));
    // Other never continues a step, so typing after an undo starts a new one instead of joining
    // the step now on top.
    lastKind_ = Kind::Other;
    return back;
}

std::optional<TextHistory::State> TextHistory::redo(State current) {
    if (redo_.empty()) return std::nullopt;
    State again = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(std::move(current));
    lastKind_ = Kind::Other;
    return again;
}

void TextHistory::clear() {
    undo_.clear();
    redo_.clear();
    lastKind_ = Kind::Other;
}

namespace {

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::pair<TextRange, std::string> difference(const std::string& from, const std::string& to) {
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(from.size(), to.size());
    while (prefix < shorter && from[prefix] == to[prefix]) ++prefix;
    // Whole characters only.
    while (prefix > 0 && prefix < from.size() && continuation(from[prefix])) --prefix;
    // The suffix may not overlap the prefix: "aa" to "aaa" gives prefix 2, suffix 0 and an
    // insertion of "a" at 2.
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && continuation(from[from.size() - suffix])) --suffix;
    const std::string removed = from.substr(prefix, from.size() - prefix - suffix);
    const TextRange range{core::utf16Length(from.substr(0, prefix)), core::utf16Length(removed)};
    return {range, to.substr(prefix, to.size() - prefix - suffix)};
}

}  // namespace ui
