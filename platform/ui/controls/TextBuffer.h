#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/ui/base/AttributedString.h"

namespace ui {

// The text being edited with its selection, in UTF-16 units as the phone counted them, and the
// text an input method is still composing (shown at the caret, not yet part of the text).
// The selection has a fixed end (the anchor) and a moving end (the caret), so that Shift with
// the arrow keys extends it from where it started. Moves go by whole characters: an emoji
// sequence, a flag or a letter with its accents is one step.
class TextBuffer {
  public:
    const std::string& text() const { return text_; }
    // Replaces everything; the caret goes to the end.
    void setText(std::string text);
    std::size_t length() const { return length_; }

    TextRange selection() const { return selection_; }
    // Clamped to the text; the anchor at its start, the caret at its end.
    void setSelection(TextRange range);
    std::size_t anchor() const { return anchor_; }
    std::size_t caret() const { return caret_; }
    // Both ends (clamped, and moved off the middle of a character).
    void select(std::size_t anchor, std::size_t caret);
    // The caret moves; with `extend` the anchor stays, else it follows.
    void moveCaret(std::size_t to, bool extend) { select(extend ? anchor_ : to, to); }

    // What typing replaces: the selection.
    TextRange rangeForInsert() const { return selection_; }
    // What backspace removes: the selection, or else the whole character (emoji and combining
    // sequences included) before the caret; empty at the start.
    TextRange rangeForDeleteBackward() const;
    // What the delete key removes: the selection, or else the whole character after the caret.
    TextRange rangeForDeleteForward() const;
    // Replaces a range (clamped) and puts the caret after the new text.
    void replace(TextRange range, const std::string& replacement);
    // The text of a range (clamped).
    std::string textInRange(TextRange range) const;

    // Boundaries around an index: the next and previous whole character; the start of the next
    // and the previous word; the word (or the run of spaces) under the index.
    std::size_t nextCharacter(std::size_t index) const;
    std::size_t previousCharacter(std::size_t index) const;
    std::size_t nextWord(std::size_t index) const;
    std::size_t previousWord(std::size_t index) const;
    TextRange wordAt(std::size_t index) const;

    // Code points before a UTF-16 index, and back (a secure field draws a bullet per code point).
    std::size_t codePointsBefore(std::size_t index) const;
    std::size_t indexAfterCodePoints(std::size_t count) const;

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
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::string marked_;
};

}  // namespace ui
