#include "platform/ui/controls/TextView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/ui/view/Keyboard.h"

namespace ui {

TextView::TextView() = default;
TextView::TextView(Rect frame) : View(frame) {}
TextView::~TextView() = default;

void TextView::setText(const std::string& text) {
    buffer_.setText(text);
    textChanged();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    textChanged();
}

void TextView::setEditable(bool editable) {
    if (!editable && isFirstResponder()) resignFirstResponder();
    editable_ = editable;
}

void TextView::setTextContainerInset(EdgeInsets inset) {
    inset_ = inset;
    textChanged();
}

void TextView::setSelectedRange(TextRange range) {
    buffer_.setSelection(range);
    if (auto* d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setMarkedText(const std::string& text) {
    buffer_.setMarkedText(text);
    textChanged();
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
    return std::max(0.0, boundsWidth - inset_.left - inset_.right - 2 * kLineFragmentPadding);
}

Size TextView::contentSize() const {
    Size s = sizeThatFits(bounds().size);
    return {bounds().width(), s.height};
}

Size TextView::sizeThatFits(Size size) const {
    std::string shown = buffer_.displayText();
    double height = shown.empty()
                        ? font_.lineHeight()
                        : TextLayout(AttributedString(shown), style(), textWidth(size.width)).size().height;
    return {size.width, std::ceil(height + inset_.top + inset_.bottom)};
}

void TextView::setContentOffset(Point offset) {
    Rect b = bounds();
    setBounds(Rect(offset, b.size));
}

void TextView::textChanged() {
    // Keep the end of the text in view while editing; never scroll past the content.
    double maxY = std::max(0.0, contentSize().height - bounds().height());
    Point offset = contentOffset();
    if (editing_ && scrollEnabled_) offset.y = maxY;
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
    buffer_.setSelection({buffer_.length(), 0});
    textChanged();
    if (auto* d = delegate()) d->textViewDidBeginEditing(*this);
    post(TextViewTextDidBeginEditingNotification);
    if (isFirstResponder()) Keyboard::inputDidBegin(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!resigningByForce())
        if (auto* d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    if (std::string marked = buffer_.takeMarkedText(); !marked.empty())
        replace(buffer_.rangeForInsert(), marked);
    if (!Responder::resignFirstResponder()) return false;
    editing_ = false;
    ViewPtr keep = weak_from_this().lock();
    if (auto* d = delegate()) d->textViewDidEndEditing(*this);
    post(TextViewTextDidEndEditingNotification);
    Keyboard::inputDidEnd(*this);
    return true;
}

// ----- editing

void TextView::replace(TextRange range, const std::string& replacement) {
    if (auto* d = delegate(); d && !d->textViewShouldChangeText(*this, range, replacement)) return;
    buffer_.replace(range, replacement);
    textChanged();
    if (auto* d = delegate()) d->textViewDidChange(*this);
    post(TextViewTextDidChangeNotification);
}

void TextView::insertText(const std::string& text) {
    if (!editing_) return;
    buffer_.setMarkedText({});
    replace(buffer_.rangeForInsert(), text);
}

void TextView::deleteBackward() {
    if (!editing_) return;
    if (!buffer_.markedText().empty()) {
        setMarkedText({});
        return;
    }
    TextRange range = buffer_.rangeForDeleteBackward();
    if (range.length == 0) return;
    replace(range, {});
}

void TextView::returnKeyPressed() {
    insertText("\n");
}

void TextView::touchesEnded(Point p) {
    if (editable_ && !editing_ && bounds().contains(p)) {
        becomeFirstResponder();
        return;
    }
    View::touchesEnded(p);
}

// ----- drawing

void TextView::drawContent(QPainter& painter) const {
    std::string shown = buffer_.displayText();
    double x = inset_.left + kLineFragmentPadding;
    double y = inset_.top;
    double width = textWidth(bounds().width());
    if (shown.empty()) {
        if (!placeholder_.empty()) {
            TextStyle s = style();
            s.color = placeholderColor_;
            TextLayout(AttributedString(placeholder_), s, width).draw(painter, {x, y});
        }
        if (editing_) painter.fillRect(QRectF(x, y + 1, 2, font_.lineHeight() - 2), QColor(0, 122, 255));
        return;
    }
    AttributedString text(shown);
    TextRange marked = buffer_.markedRange();
    if (marked.location != NotFound) text.addUnderline(marked);
    TextLayout layout(text, style(), width);
    layout.draw(painter, {x, y});
    if (editing_) {
        Rect caret = layout.caretRect(buffer_.selection().location + core::utf16Length(buffer_.markedText()));
        painter.fillRect(QRectF(x + caret.x(), y + caret.y() + 1, 2, caret.height() - 2),
                         QColor(0, 122, 255));
    }
}

}  // namespace ui
