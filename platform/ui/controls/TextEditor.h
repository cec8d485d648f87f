#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/base/Geometry.h"
#include "platform/ui/controls/TextBuffer.h"
#include "platform/ui/controls/TextHistory.h"
#include "platform/ui/view/KeyPress.h"
#include "platform/ui/view/TextInput.h"

class QPainter;

namespace ui {

class GestureRecognizer;

// What a text field or text view gives its editor: changes through its delegate, and where
// the text it shows lies.
class TextEditorClient : public TextInput {
  public:
    // Replaces a range through the delegate's should-change (which may refuse), then tells of
    // the change as typing does.
    virtual void replaceText(TextRange range, const std::string& text) = 0;
    // The selection moved (without a change of text): redraw, keep the caret in view.
    virtual void selectionDidChange() = 0;
    virtual bool isEditing() const = 0;
    virtual bool isSingleLine() const = 0;
    // Where the text shown while editing lies, in the view's coordinates: the caret position
    // nearest to a point, the rectangle of a range (the caret when empty), the visual line
    // holding an index and the index on the line above or below (none for a single line).
    virtual std::size_t textIndexAt(Point p) const = 0;
    virtual Rect rectForRange(TextRange range) const = 0;
    virtual TextRange lineRangeAt(std::size_t index) const = 0;
    virtual std::optional<std::size_t> indexOnAdjacentLine(std::size_t index, bool below) const = 0;
};

// Editing with a desktop keyboard and mouse, shared by text fields and text views: it holds the
// text and selection and turns keys, clicks, drags and the edit menu into changes that go
// through the client (and so through its delegate).
//   Arrows, Home and End move the caret (Control: by word, and to the start and end; Shift
//   extends the selection). Backspace and Delete remove the selection or a whole character
//   (Control: a word). Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Shift+Insert, Ctrl+Insert and
//   Shift+Delete use the system clipboard; a secure input never copies or cuts. Ctrl+Z undoes
//   and Ctrl+Shift+Z (or Ctrl+Y) redoes, a run of typing at a time. Return is the input's
//   return key; typing replaces the selection. Keys with Alt are left to the window.
//   A click places the caret, a drag selects, a double click selects a word and a triple click
//   everything; a long press shows the edit menu.
class TextEditor {
  public:
    static constexpr long long kMultiClickMs = 400;
    static constexpr double kMultiClickDistance = 5;

    explicit TextEditor(TextEditorClient& client) : client_(client) {}
    TextEditor(const TextEditor&) = delete;
    TextEditor& operator=(const TextEditor&) = delete;

    TextBuffer& buffer() { return buffer_; }
    const TextBuffer& buffer() const { return buffer_; }

    // Keys while editing; false for keys it leaves to others (Tab, Escape).
    bool keyPressed(const KeyPress& press);
    // Text committed at the caret in place of the selection (and of composing text).
    void insert(const std::string& text);
    void deleteBackward();
    void deleteForward();
    // Composing text of an input method shows at the caret; a selection gives way to it.
    void setMarkedText(const std::string& text);

    bool canCopy() const;
    void copy();
    void cut();
    void paste();
    void selectAll();
    // The word at the caret.
    void selectWord();
    void undo();
    void redo();
    // A text set from outside (not typed) starts a history of its own.
    void clearHistory() { history_.clear(); }

    // Touches in the view's coordinates while editing.
    void touchBegan(Point p);
    void touchMoved(Point p);
    void touchEnded();
    // A gesture took the touch: nothing more happens for it.
    void touchCancelled();
    // The caret at a point, as a click that began editing puts it.
    void placeCaret(Point p);
    // The edit menu over the text at a point (editing begins first).
    void showMenu(Point p);
    // A long press on the view (not on its subviews) that shows the edit menu.
    std::shared_ptr<GestureRecognizer> makeMenuGesture();

    // How editing looks: the selection's rectangles (relative to origin) behind the text, and
    // the caret.
    static void drawSelection(QPainter& painter, const std::vector<Rect>& rects, Point origin);
    static void drawCaret(QPainter& painter, Rect caret);
    static constexpr double kCaretWidth = 2;

  private:
    void moveCaret(std::size_t to, bool extend);
    void deleteRange(TextRange range);
    // Every change of the text goes here: through the client (and its delegate), into the
    // history when it happened.
    void change(TextRange range, const std::string& text, TextHistory::Kind kind);
    // Text in place of the selection and of any text being composed.
    void insert(const std::string& text, TextHistory::Kind kind);
    void restore(std::optional<TextHistory::State> state);
    void registerClick(Point p);

    TextEditorClient& client_;
    TextBuffer buffer_;
    TextHistory history_;
    long long lastClickMs_ = -1;
    Point lastClick_;
    int clicks_ = 0;
    bool dragging_ = false;
    std::optional<std::size_t> pressedInSelection_;
};

}  // namespace ui
