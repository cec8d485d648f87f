#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/base/AttributedString.h"

namespace ui {

// What Ctrl+Z and Ctrl+Shift+Z step through in an editor: the states of the text before each
// change. A run of typing (or of deleting) at the caret makes one step, as desktop editors do;
// a change of another kind, or one elsewhere, starts a new step.
class TextHistory {
  public:
    struct State {
        std::string text;
        TextRange selection;
    };
    enum class Kind { Typing, Deleting, Other };

    static constexpr std::size_t kMaxSteps = 100;

    // A change of `kind` made the text `before` into something else, leaving the caret at
    // `caretAfter`; the steps to redo go.
    void changed(State before, Kind kind, std::size_t caretAfter);
    // The state to go back to from `current` (which becomes the step to redo); none at the start.
    std::optional<State> undo(State current);
    // The state undone last, from `current` (which becomes a step to undo again).
    std::optional<State> redo(State current);
    void clear();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

  private:
    std::vector<State> undo_;
    std::vector<State> redo_;
    Kind lastKind_ = Kind::Other;
    std::size_t lastCaret_ = 0;
};

// The smallest range of `from` (UTF-16 units) whose replacement by the returned text makes it
// `to`: restoring an earlier state changes only what differs.
std::pair<TextRange, std::string> difference(const std::string& from, const std::string& to);

}  // namespace ui
