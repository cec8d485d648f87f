/*
 * Lays out, scrolls, draws and edits multi-line text. Input reaches the shared editor_, which
 * calls back through replaceText and selectionDidChange; an edit is offered to the delegate,
 * applied to the buffer, then announced to the delegate and by notification. Measuring, hit
 * testing and drawing build a fresh layout from the buffer's display text, so composed text counts
 * in all of them. Layout coordinates start at textOrigin, and callers add or subtract it. editing_
 * is set only between a successful become and resign of first responder, and it gates typing,
 * caret drawing and scrolling to the caret.
 */
#include "platform/ui/controls/TextView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/ui/view/Keyboard.h"
#include "platform/ui/view/TapGestureRecognizer.h"

namespace ui {

TextView::TextView() = default;
TextView::TextView(Rect frame) : View(frame) {}
TextView::~TextView() = default;

void TextView::didCreate() {
    // Scrolled text never shows outside the view.
    setClipsToBounds(true);
    addGestureRecognizer(editor_.makeMenuGesture());
}

void TextView::layoutSubviews() {
    View::layoutSubviews();
    // A new height (a growing input bar, say) keeps the offset in range and the caret in view.
    keepCaretInView();
}

void TextView::setText(const std::string& text) {
    setNeedsDisplay();
    buffer().setText(text);
    // Without this, undo could bring back states of the text just replaced.
    editor_.clearHistory();
    textChanged();
}

void TextView::setFont(const Font& font) {
    setNeedsDisplay();
    font_ = font;
    textChanged();
}

void TextView::setEditable(bool editable) {
    setNeedsDisplay();
    // Resigning first commits any composed text and tells the delegate that editing ended.
    if (!editable && isFirstResponder()) resignFirstResponder();
    editable_ = editable;
}

void TextView::setTextContainerInset(EdgeInsets inset) {
    setNeedsDisplay();
    inset_ = inset;
    textChanged();
}

void TextView::setSelectedRange(TextRange range) {
    setNeedsDisplay();
    buffer().setSelection(range);
    selectionDidChange();
}

void TextView::selectionDidChange() {
    setNeedsDisplay();
    textChanged();
    if (auto* d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setMarkedText(const std::string& text) {
    if (editing_) editor_.setMarkedText(text);
}

TextStyle TextView::style() const {
    TextStyle s;
    s.font = font_;
    s.color = textColor_;
    s.alignment = alignment_;
    s.lineBreakMode = LineBreakMode::WordWrap;
    s.numberOfLines = 0;
    return s;
}

double TextView::textWidth(double boundsWidth) const {
    // With no side insets, a width of 320 leaves 310 for text; a view narrower than its insets
    // gets 0, not a negative width.
    return std::max(0.0, boundsWidth - inset_.left - inset_.right - 2 * kLineFragmentPadding);
}

Size TextView::contentSize() const {
    Size s = sizeThatFits(bounds().size);
    return {bounds().width(), s.height};
}

Size TextView::sizeThatFits(Size size) const {
    std::string shown = buffer().displayText();
    // Empty text still takes one line, which leaves room for the caret.
    double height = shown.empty()
                        ? font_.lineHeight()
                        : TextLayout(AttributedString(shown), style(), textWidth(size.width)).size().height;
    return {size.width, std::ceil(height + inset_.top + inset_.bottom)};
}

std::unique_ptr<TextLayout> TextView::shownLayout() const {
    AttributedString text(buffer().displayText());
    TextRange marked = buffer().markedRange();
    if (marked.location != NotFound) text.addUnderline(marked);
    return std::make_unique<TextLayout>(text, style(), textWidth(bounds().width()));
}

Point TextView::textOrigin() const {
    return {inset_.left + kLineFragmentPadding, inset_.top};
}

Rect TextView::caretRect() const {
    const Point o = textOrigin();
    if (buffer().displayText().empty())
        return Rect(o.x, o.y + 1, TextEditor::kCaretWidth, font_.lineHeight() - 2);
    // The caret stands after the composed text: with the buffer's caret at 3 and two marked units,
    // it is drawn at index 5 of the shown layout.
    const Rect c = shownLayout()->caretRect(buffer().caret() + core::utf16Length(buffer().markedText()));
    // One point comes off the top and bottom of the line; the floor of 3 keeps at least 1 point of
    // caret.
    return Rect(o.x + c.x(), o.y + c.y() + 1, TextEditor::kCaretWidth, std::max(c.height(), 3.0) - 2);
}

std::size_t TextView::textIndexAt(Point p) const {
    const Point o = textOrigin();
    // The shown layout includes composed text that the buffer's length may not count, so an index
    // past the end is pulled back.
    return std::min(shownLayout()->cursorIndexAt({p.x - o.x, p.y - o.y}), buffer().length());
}

Rect TextView::rectForRange(TextRange range) const {
    const auto rects = shownLayout()->selectionRects(range);
    // A range without any rectangle, such as an empty one, is placed at the caret.
    if (rects.empty()) return caretRect();
    const Point o = textOrigin();
    const Rect first = rects.front();
    return Rect(o.x + first.x(), o.y + first.y(), first.width(), first.height());
}

TextRange TextView::lineRangeAt(std::size_t index) const {
    return shownLayout()->lineRangeAt(index);
}

std::optional<std::size_t> TextView::indexOnAdjacentLine(std::size_t index, bool below) const {
    const auto layout = shownLayout();
    const Rect caret = layout->caretRect(index);
    // One point beyond the caret's edge falls on the neighbouring line, at the same x. Above the
    // first line or below the last there is no index to give.
    const double y = below ? caret.maxY() + 1 : caret.minY() - 1;
    if (y < 0 || y >= layout->size().height) return std::nullopt;
    return std::min(layout->cursorIndexAt({caret.x(), y}), buffer().length());
}

void TextView::setContentOffset(Point offset) {
    Rect b = bounds();
    setBounds(Rect(offset, b.size));
}

void TextView::textChanged() {
    setNeedsDisplay();
    keepCaretInView();
}

void TextView::keepCaretInView() {
    // Keep the caret in view while editing (on the last line, all the way down); never scroll
    // past the content.
    double maxY = std::max(0.0, contentSize().height - bounds().height());
    // The furthest offset is content height less view height: 200 points of content in an 80 point
    // view scroll to 120 at most, and shorter content stays at 0.
    Point offset = contentOffset();
    if (editing_ && scrollEnabled_) {
        const auto layout = shownLayout();
        const std::size_t caret = buffer().caret() + core::utf16Length(buffer().markedText());
        const Rect c = layout->caretRect(caret);
        // On the last line (the size is rounded up to whole points).
        if (layout->lineCount() == 0 || c.maxY() > layout->size().height - 1) {
            // Going to the very end also shows the bottom inset, which the caret's own rectangle
            // leaves out.
            offset.y = maxY;
        } else {
            // The offset moves only as far as needed: with offset 60 and height 80, a caret from
            // 150 to 165 ends below 140, so the offset becomes 85.
            const double top = inset_.top + c.minY(), bottom = inset_.top + c.maxY();
            if (top < offset.y) offset.y = top;
            if (bottom > offset.y + bounds().height()) offset.y = bottom - bounds().height();
        }
    }
    // Applies when not editing too, since the content may have shrunk under the old offset.
    offset.y = std::clamp(offset.y, 0.0, maxY);
    setContentOffset(offset);
}

void TextView::post(const char* name) {
    core::NotificationCenter::defaultCenter().post(name, {}, core::Value::dictionary({{"tag", tag()}}));
}

// ----- first responder

bool TextView::canBecomeFirstResponder() const {
    return editable_ && window() != nullptr;
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto* d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!Responder::becomeFirstResponder()) return false;
    editing_ = true;
    // Editing starts with the caret at the end; a touch that began it moves the caret afterwards.
    buffer().setSelection({buffer().length(), 0});
    textChanged();
    if (auto* d = delegate()) d->textViewDidBeginEditing(*this);
    post(TextViewTextDidBeginEditingNotification);
    // The delegate or an observer may have ended editing in the calls above, and then the keyboard
    // must not be told that input began.
    if (isFirstResponder()) Keyboard::inputDidBegin(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // A forced resign does not ask the delegate, so it cannot be refused there.
    if (!resigningByForce())
        if (auto* d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    // Text still being composed goes in as an ordinary edit while the view is first responder, so
    // the delegate can refuse it and observers hear of it.
    if (std::string marked = buffer().takeMarkedText(); !marked.empty())
        replaceText(buffer().rangeForInsert(), marked);
    if (!Responder::resignFirstResponder()) return false;
    editing_ = false;
    setNeedsDisplay();
    // The delegate may drop the last reference to this view; holding one here keeps it alive for
    // the notification and the keyboard call.
    ViewPtr keep = weak_from_this().lock();
    if (auto* d = delegate()) d->textViewDidEndEditing(*this);
    post(TextViewTextDidEndEditingNotification);
    Keyboard::inputDidEnd(*this);
    return true;
}

// ----- editing

void TextView::replaceText(TextRange range, const std::string& replacement) {
    // A refusal leaves the buffer as it was, and neither the delegate nor observers hear of a
    // change.
    if (auto* d = delegate(); d && !d->textViewShouldChangeText(*this, range, replacement)) return;
    buffer().replace(range, replacement);
    textChanged();
    if (auto* d = delegate()) d->textViewDidChange(*this);
    post(TextViewTextDidChangeNotification);
}

void TextView::insertText(const std::string& text) {
    if (editing_) editor_.insert(text);
}

void TextView::deleteBackward() {
    if (editing_) editor_.deleteBackward();
}

void TextView::returnKeyPressed() {
    insertText("\n");
}

bool TextView::keyPressed(const KeyPress& press) {
    return editor_.keyPressed(press);
}

void TextView::touchesBegan(Point p) {
    if (editing_) return editor_.touchBegan(p);
    View::touchesBegan(p);
}

void TextView::touchesMoved(Point p) {
    if (editing_) return editor_.touchMoved(p);
    View::touchesMoved(p);
}

void TextView::touchesEnded(Point p) {
    if (editing_) return editor_.touchEnded();
    if (editable_ && bounds().contains(p)) {
        // Becoming first responder puts the caret at the end, so it is placed at the touch only
        // after that succeeds.
        if (becomeFirstResponder()) editor_.placeCaret(p);
        return;
    }
    View::touchesEnded(p);
}

void TextView::touchesCancelled() {
    if (editing_) return editor_.touchCancelled();
    View::touchesCancelled();
}

bool TextView::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const {
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    return !(editing_ && tap && tap->numberOfTapsRequired() == 1);
}

// ----- drawing

void TextView::drawContent(QPainter& painter) const {
    const Point o = textOrigin();
    const double width = textWidth(bounds().width());
    if (buffer().displayText().empty()) {
        if (!placeholder_.empty()) {
            TextStyle s = style();
            s.color = placeholderColor_;
            TextLayout(AttributedString(placeholder_), s, width).draw(painter, o);
        }
    } else {
        const auto layout = shownLayout();
        const TextRange selection = buffer().selection();
        // The selection is painted before the text so that the letters stay on top of it.
        if (editing_) TextEditor::drawSelection(painter, layout->selectionRects(selection), o);
        layout->draw(painter, o);
        // A selection of some length shows its highlight instead of a caret.
        if (selection.length > 0) return;
    }
    if (editing_) TextEditor::drawCaret(painter, caretRect());
}

}  // namespace ui
