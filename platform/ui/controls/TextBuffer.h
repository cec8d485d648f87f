#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/ui/base/AttributedString.h"

namespace ui {

// The text being edited with its selection, in UTF-16 units as the phone counted them, and the
// text an input method is still composing (shown at the caret, not yet part of the text).
class TextBuffer {
  public:
    const std::string& text() const { return text_; }
    // Replaces everything; the caret goes to the end.
    void setText(std::string text);
    std::size_t length() const { return length_; }

    TextRange selection() const { return selection_; }
    // Clamped to the text.
    void setSelection(TextRange range);

    // What typing replaces: the selection.
    TextRange rangeForInsert() const { return selection_; }
    // What backspace removes: the selection, or else the whole character (emoji and combining
    // sequences included) before the caret; empty at the start.
    TextRange rangeForDeleteBackward() const;
    // Replaces a range (clamped) and puts the caret after the new text.
    void replace(TextRange range, const std::string& replacement);

    const std::string& markedText() const { return marked_; }
    void setMarkedText(std::string text) { marked_ = std::move(text); }
    // Clears the text being composed and answers it (what ending an edit commits).
    std::string takeMarkedText() { return std::exchange(marked_, {}); }
    // The text with the marked text at the caret, and where the marked text lies.
    std::string displayText() const;
    TextRange markedRange() const;

  private:
    std::string text_;
    std::size_t length_ = 0;
    TextRange selection_;
    std::string marked_;
};

}  // namespace ui
