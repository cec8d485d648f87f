/*
 * Turns keys, clicks, clipboard commands and the edit menu into changes of a text buffer, on
 * behalf of a client that owns the view. Typing, deleting, cutting and pasting meet in change(),
 * which asks the client to replace the text and records the old state in history_ if the text did
 * change. undo() and redo() go through restore() instead, so they are not recorded as new edits.
 * Caret and selection changes finish by telling the client through selectionDidChange(). A mouse
 * press may leave a pending position in pressedInSelection_, which the move, release or cancel
 * that follows settles.
 */
#include "platform/ui/controls/TextEditor.h"

#include <QPainter>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/ui/controls/MenuController.h"
#include "platform/ui/controls/Pasteboard.h"
#include "platform/ui/view/Keyboard.h"
#include "platform/ui/view/LongPressGestureRecognizer.h"
#include "platform/ui/view/View.h"

namespace ui {

namespace {

std::size_t end(TextRange r) {
    return r.location + r.length;
}

// A field keeps to one line: pasted line breaks become spaces.
std::string oneLine(std::string text) {
    // Replaced one for one, so a "\r\n" pair becomes two spaces and the length stays the same.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

// ----- keys

bool TextEditor::keyPressed(const KeyPress& press) {
    // The result tells the caller whether the key was used up here; false leaves it for others.
    if (!client_.isEditing()) return false;
    // Alt with a key is the window's (Alt+Left goes back).
    if (press.alt()) return false;
    const bool shift = press.shift();
    const bool word = press.control();
    const bool secure = client_.isSecureTextInput();
    const TextRange selection = buffer_.selection();
    const std::size_t caret = buffer_.caret();
    switch (press.key) {
        case Key::Character:
            if (press.isControlLetter('a')) {
                selectAll();
            } else if (press.isControlLetter('c')) {
                copy();
            } else if (press.isControlLetter('x')) {
                cut();
            } else if (press.isControlLetter('v')) {
                paste();
            } else if (press.control() && (press.text == "z" || press.text == "y")) {
                // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo.
                if (press.text == "z" && !press.shift())
                    undo();
                else
                    redo();
            } else if (press.control()) {
                // Other Ctrl combinations are not typed as text.
                return false;
            } else {
                // Characters the keyboard type doesn't take are dropped; the key counts as handled
                // even when nothing is left.
                const std::string typed = Keyboard::filter(press.text, client_.keyboardType());
                if (!typed.empty()) insert(typed, TextHistory::Kind::Typing);
            }
            return true;
        case Key::Left:
        case Key::Right: {
            const bool right = press.key == Key::Right;
            std::size_t to;
            if (selection.length > 0 && !shift && !word) {
                // With {2, 3} selected, Right goes to 5 and Left to 2, whichever end the caret is
                // at.
                to = right ? end(selection) : selection.location;  // the selection collapses
            } else if (word) {
                // A password shows no words: it goes to the edge.
                to = secure ? (right ? buffer_.length() : 0)
                            : (right ? buffer_.nextWord(caret) : buffer_.previousWord(caret));
            } else {
                to = right ? buffer_.nextCharacter(caret) : buffer_.previousCharacter(caret);
            }
            // With Shift the anchor stays, so the selection grows or shrinks from where it began.
            moveCaret(to, shift);
            return true;
        }
        case Key::Home:
        case Key::End: {
            // An empty field has nowhere to move to: the keys go on to the list or page in front.
            if (buffer_.length() == 0 && buffer_.markedText().empty()) return false;
            const bool toEnd = press.key == Key::End;
            const TextRange line = client_.lineRangeAt(caret);
            // Ctrl takes the whole text's edge, otherwise the edge of the line the client reports
            // for the caret.
            const std::size_t to =
                word ? (toEnd ? buffer_.length() : 0) : (toEnd ? end(line) : line.location);
            moveCaret(to, shift);
            return true;
        }
        case Key::Up:
        case Key::Down: {
            const bool down = press.key == Key::Down;
            if (client_.isSingleLine()) return false;
            const auto to = client_.indexOnAdjacentLine(caret, down);
            // No line in that direction means the edge of the text: Up on the first line goes to
            // 0, Down on the last to the end.
            moveCaret(to ? *to : (down ? buffer_.length() : 0), shift);
            return true;
        }
        case Key::Backspace:
            if (word && selection.length == 0 && buffer_.markedText().empty()) {
                // In "ab cd" with the caret at 5 the previous word starts at 3, so {3, 2} is
                // removed.
                deleteRange({buffer_.previousWord(caret), caret - buffer_.previousWord(caret)});
            } else {
                deleteBackward();
            }
            return true;
        case Key::Delete:
            if (shift) {
                cut();
            } else if (word && selection.length == 0) {
                deleteRange({caret, buffer_.nextWord(caret) - caret});
            } else {
                deleteForward();
            }
            return true;
        case Key::Insert:
            if (shift) paste();
            if (word) copy();
            // A bare Insert is left to others, as there is no overwrite mode here.
            return shift || word;
        case Key::Return:
            // Return is used up even while the client has it disabled.
            if (client_.returnKeyEnabled()) client_.returnKeyPressed();
            return true;
        default:
            return false;
    }
}

void TextEditor::moveCaret(std::size_t to, bool extend) {
    buffer_.moveCaret(to, extend);
    client_.selectionDidChange();
}

void TextEditor::insert(const std::string& text) {
    insert(text, TextHistory::Kind::Other);
}

void TextEditor::insert(const std::string& text, TextHistory::Kind kind) {
    // Typed or pasted text takes the place of what was being composed, so that goes first.
    buffer_.setMarkedText({});
    change(buffer_.rangeForInsert(), text, kind);
}

void TextEditor::deleteRange(TextRange range) {
    if (range.length == 0) return;
    // Backspace after backspace is one step; removing a selection is a step of its own.
    const bool atCaret = buffer_.selection().length == 0;
    change(range, {}, atCaret ? TextHistory::Kind::Deleting : TextHistory::Kind::Other);
}

void TextEditor::change(TextRange range, const std::string& text, TextHistory::Kind kind) {
    // Copied before the client is asked, since the replacement alters buffer_ and the history
    // needs the text and selection from before it.
    TextHistory::State before{buffer_.text(), buffer_.selection()};
    client_.replaceText(range, text);
    // The client's delegate may have refused it.
    if (buffer_.text() == before.text) return;
    history_.changed(std::move(before), kind, buffer_.caret());
}

void TextEditor::restore(std::optional<TextHistory::State> state) {
    if (!state) return;
    // The whole saved text is reduced to one replaced range, so the client is handed the part that
    // differs and not the full text.
    const auto [range, text] = difference(buffer_.text(), state->text);
    client_.replaceText(range, text);
    // Set after the text, because the saved selection belongs to the restored text and would be
    // clamped against the other one.
    buffer_.setSelection(state->selection);
    client_.selectionDidChange();
}

void TextEditor::undo() {
    // Composing text is no part of the saved states, so undo and redo do nothing until it is
    // committed or cleared.
    if (!buffer_.markedText().empty()) return;
    restore(history_.undo({buffer_.text(), buffer_.selection()}));
}

void TextEditor::redo() {
    if (!buffer_.markedText().empty()) return;
    restore(history_.redo({buffer_.text(), buffer_.selection()}));
}

void TextEditor::deleteBackward() {
    // Composing text goes first, as a whole.
    if (!buffer_.markedText().empty()) {
        setMarkedText({});
        return;
    }
    deleteRange(buffer_.rangeForDeleteBackward());
}

void TextEditor::deleteForward() {
    if (!buffer_.markedText().empty()) return;
    deleteRange(buffer_.rangeForDeleteForward());
}

void TextEditor::setMarkedText(const std::string& text) {
    // Composing over a selection replaces it, as typing does. The selection is removed for
    // non-empty text alone, so clearing the marked text never deletes anything else.
    if (!text.empty() && buffer_.selection().length > 0) deleteRange(buffer_.selection());
    buffer_.setMarkedText(text);
    client_.selectionDidChange();
}

// ----- clipboard

bool TextEditor::canCopy() const {
    // A secure field never gives its text to the pasteboard; copy(), cut() and the menu all rely
    // on this check.
    return !client_.isSecureTextInput() && buffer_.selection().length > 0;
}

void TextEditor::copy() {
    if (!canCopy()) return;
    Pasteboard::generalPasteboard().setString(buffer_.textInRange(buffer_.selection()));
}

void TextEditor::cut() {
    if (!canCopy()) return;
    copy();
    // Recorded as Other, the kind also used for removing a selection by key.
    change(buffer_.selection(), {}, TextHistory::Kind::Other);
}

void TextEditor::paste() {
    std::string text = Pasteboard::generalPasteboard().string();
    if (text.empty()) return;
    // Goes in with the kind Other, not Typing, so the history can tell a paste from typed
    // characters.
    insert(client_.isSingleLine() ? oneLine(std::move(text)) : text);
}

void TextEditor::selectAll() {
    buffer_.select(0, buffer_.length());
    client_.selectionDidChange();
}

void TextEditor::selectWord() {
    const TextRange word = buffer_.wordAt(buffer_.caret());
    buffer_.select(word.location, end(word));
    client_.selectionDidChange();
}

// ----- mouse

void TextEditor::registerClick(Point p) {
    const long long now = core::Scheduler::nowMillis();
    // A negative time means no click yet. Both time and distance are measured from the previous
    // click, not from the first of the series.
    const bool again = lastClickMs_ >= 0 && now - lastClickMs_ <= kMultiClickMs &&
                       std::hypot(p.x - lastClick_.x, p.y - lastClick_.y) <= kMultiClickDistance;
    // Counts 1, 2, 3 and then 1 again, so a fourth quick click places the caret like a first one.
    clicks_ = again ? clicks_ % 3 + 1 : 1;
    lastClickMs_ = now;
    lastClick_ = p;
}

void TextEditor::touchBegan(Point p) {
    registerClick(p);
    // After a double or triple click a small movement must not replace the word or the whole text
    // just selected.
    dragging_ = clicks_ == 1;
    const std::size_t at = client_.textIndexAt(p);
    const TextRange selection = buffer_.selection();
    if (clicks_ == 1 && selection.length > 0 && at >= selection.location && at <= end(selection)) {
        // A press in the selection keeps it until the release (a long press acts on it).
        pressedInSelection_ = at;
        return;
    }
    // Comes before selectWord(), which takes the word at the caret. That method and selectAll()
    // tell the client themselves, so the plain click is left to do it here.
    buffer_.moveCaret(at, false);
    if (clicks_ == 2)
        selectWord();
    else if (clicks_ == 3)
        selectAll();
    else
        client_.selectionDidChange();
}

void TextEditor::touchMoved(Point p) {
    if (!dragging_) return;
    // The first move shows that this is a drag: the selection is dropped and a new one starts from
    // where the press was, not from where the pointer is now. The exchange clears the pending
    // position, so later moves just extend.
    if (pressedInSelection_) buffer_.moveCaret(*std::exchange(pressedInSelection_, std::nullopt), false);
    moveCaret(client_.textIndexAt(p), true);
}

void TextEditor::touchEnded() {
    dragging_ = false;
    // Released without a drag, the press was a plain click, and the selection collapses to the
    // place pressed.
    if (pressedInSelection_) moveCaret(*std::exchange(pressedInSelection_, std::nullopt), false);
}

void TextEditor::touchCancelled() {
    dragging_ = false;
    // Forgets the press without moving the caret, so the selection survives a touch that something
    // else took over.
    pressedInSelection_.reset();
}

void TextEditor::placeCaret(Point p) {
    // Counted as a click, so a press soon after and close by is taken as the second of a double
    // click.
    registerClick(p);
    moveCaret(client_.textIndexAt(p), false);
}

void TextEditor::showMenu(Point p) {
    View& view = client_.inputView();
    // The menu edits text, so the view must hold the focus first; if it can't get it, no menu is
    // shown.
    if (!view.isFirstResponder() && !view.becomeFirstResponder()) return;
    const std::size_t at = client_.textIndexAt(p);
    const TextRange selection = buffer_.selection();
    // A press outside the selection moves the caret there; one inside keeps the selection, so that
    // cut and copy have something to act on.
    if (selection.length == 0 || at < selection.location || at > end(selection)) moveCaret(at, false);

    // The items act while the view lives; the view owns this editor.
    std::weak_ptr<View> weak = view.weak_from_this();
    auto item = [this, weak](const char* title, void (TextEditor::*action)()) {
        return MenuItem{title, [this, weak, action] {
                            if (auto alive = weak.lock()) (this->*action)();
                        }};
    };
    std::vector<MenuItem> items;
    // Read after the caret may have moved, so the items match the selection now in place: cut and
    // copy need one, while the two select commands need text and no selection.
    const bool hasSelection = buffer_.selection().length > 0;
    if (hasSelection && canCopy()) {
        items.push_back(item("剪切", &TextEditor::cut));
        items.push_back(item("拷贝", &TextEditor::copy));
    }
    if (!hasSelection && buffer_.length() > 0) {
        items.push_back(item("选择", &TextEditor::selectWord));
        items.push_back(item("全选", &TextEditor::selectAll));
    }
    if (!Pasteboard::generalPasteboard().string().empty()) items.push_back(item("粘贴", &TextEditor::paste));
    if (items.empty()) return;
    MenuController& menu = MenuController::sharedMenuController();
    menu.setMenuItems(std::move(items));
    // The rectangle is in the view's coordinates, as the menu expects with a view given.
    menu.setTargetRect(client_.rectForRange(buffer_.selection()), &view);
    menu.setMenuVisible(true, true);
}

std::shared_ptr<GestureRecognizer> TextEditor::makeMenuGesture() {
    // The view owns this editor and the recogniser; a touch may still hold the recogniser.
    std::weak_ptr<View> weak = client_.inputView().weak_from_this();
    auto press = std::make_shared<LongPressGestureRecognizer>([this, weak](GestureRecognizer& g) {
        auto view = weak.lock();
        // Acts on Began alone, so the recogniser's later states don't open the menu again.
        if (view && g.state() == GestureState::Began) showMenu(g.locationInView(view.get()));
    });
    // Not over the field's clear button or side views.
    press->shouldReceiveTouch = [weak](GestureRecognizer&, Point windowPoint) {
        auto view = weak.lock();
        // A touch over a subview hits that subview and not the view itself, which turns it down
        // here.
        return view && view->hitTest(view->convertPointFrom(windowPoint, nullptr)) == view.get();
    };
    return press;
}

void TextEditor::drawSelection(QPainter& painter, const std::vector<Rect>& rects, Point origin) {
    for (const Rect& r : rects)
        painter.fillRect(QRectF(origin.x + r.x(), origin.y + r.y(), r.width(), r.height()),
                         QColor(0, 122, 255, 64));
}

void TextEditor::drawCaret(QPainter& painter, Rect caret) {
    // On whole device pixels, so that its edges stay sharp.
    const double scale = std::max(painter.deviceTransform().m11(), 1.0);
    // Both edges are rounded, not the width: at scale 2, a caret from 10.3 to 12.3 is drawn from
    // 10.5 to 12.5. The scale is at least 1, so the division can't be by zero.
    auto snap = [scale](double v) { return std::round(v * scale) / scale; };
    const double x = snap(caret.x()), y = snap(caret.y());
    painter.fillRect(QRectF(x, y, snap(caret.maxX()) - x, snap(caret.maxY()) - y), QColor(0, 122, 255));
}

}  // namespace ui
