/*
 * Edits and draws one line of text, joining the responder chain, the touch tracking of Control and
 * the shared editor. Keys and touches go to the editor, which calls back through replaceText or
 * selectionDidChange; these change or read the buffer, then redraw and scroll. Drawing, hit
 * testing and caret placement share shownLayout, shownOrigin and shownIndex, so what is clicked
 * matches what is seen. The editing_ flag, set and cleared with first responder status, switches
 * between a truncated idle text and a scrollable one. Side views and the clear button narrow
 * textRect, so their visibility must be settled before scrolling.
 */
#include "platform/ui/controls/TextField.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/view/Keyboard.h"

namespace ui {

namespace {

constexpr double kClearSize = 19;
constexpr double kCaretWidth = TextEditor::kCaretWidth;
constexpr double kClearMargin = 5;

// A grey disc with a white cross, drawn once.
ImagePtr clearImage() {
    // Drawn into a 38 by 38 pixel image (19 points at scale 2). The cross runs from 6.5 to 12.5,
    // which centres it on 9.5, the middle of the disc.
    static ImagePtr image = [] {
        double scale = 2;
        QImage pixels(int(kClearSize * scale), int(kClearSize * scale), QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        QPainter p(&pixels);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(179, 179, 179));
        p.drawEllipse(QRectF(0, 0, kClearSize, kClearSize));
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6.5, 6.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 6.5), QPointF(6.5, 12.5));
        // The painter must let go of the image before the image is moved away beneath it.
        p.end();
        return std::make_shared<Image>(std::move(pixels), scale, "clear");
    }();
    return image;
}

// Any visible border costs 7 points on a side; textRect and sizeThatFits both use this value, so
// measured and laid-out sizes agree.
double borderInset(TextBorderStyle style) {
    return style == TextBorderStyle::None ? 0 : 7;
}

// UTF-8 continuation bytes look like 10xxxxxx and are skipped, so one bullet stands for one code
// point: "é" is the bytes C3 A9, and only C3 adds a bullet.
std::string bullets(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) out += "\u2022";
    return out;
}

}  // namespace

TextField::TextField() = default;
TextField::TextField(Rect frame) : Control(frame) {}
TextField::~TextField() = default;

// Done here and not in the constructor because a weak reference to the field needs a shared
// pointer that already owns it.
void TextField::didCreate() {
    clearButton_ = View::create<Button>();
    clearButton_->setImage(clearImage());
    clearButton_->setHidden(true);
    // The field owns the button, so an action holding the field strongly would form a cycle and
    // neither would be freed.
    auto weak = weakSelf<TextField>();
    clearButton_->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->clearTapped();
    });
    addSubview(clearButton_);
    addGestureRecognizer(editor_.makeMenuGesture());
}

void TextField::setText(const std::string& text) {
    setNeedsDisplay();
    buffer().setText(text);
    // Undo steps recorded against the old text would not fit the new one.
    editor_.clearHistory();
    scrollToCaret();
    // The clear button depends on whether there is text, so new text needs a layout pass as well
    // as a redraw.
    setNeedsLayout();
}

void TextField::setSelectedRange(TextRange range) {
    setNeedsDisplay();
    buffer().setSelection(range);
    scrollToCaret();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    setNeedsDisplay();
    borderStyle_ = style;
    // White is only a default: a background that was set earlier is kept.
    if (style == TextBorderStyle::RoundedRect && !backgroundColor()) setBackgroundColor(Color::whiteColor());
    setNeedsLayout();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearMode_ = mode;
    setNeedsLayout();
}

// A null view just removes the present one. The layout pass then places the new view and hides it
// if its mode says so.
void TextField::setLeftView(ViewPtr view) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(ViewPtr view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightMode_ = mode;
    setNeedsLayout();
}

bool TextField::shows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Always:
            return true;
        case TextFieldViewMode::WhileEditing:
            return editing_;
        case TextFieldViewMode::UnlessEditing:
            return !editing_;
        default:
            return false;
    }
}

void TextField::setEnabled(bool enabled) {
    // Resigning comes before the base class is told, so the end-of-editing callbacks run before
    // the field is disabled.
    if (!enabled && isFirstResponder()) resignFirstResponder();
    Control::setEnabled(enabled);
}

// ----- first responder

bool TextField::canBecomeFirstResponder() const {
    return isEnabled() && window() != nullptr;
}

// The delegate can refuse before anything has changed. Once the base class agrees, editing_ is set
// first, because scrollToCaret and shownLayout depend on it; callbacks run last, when text,
// selection and scroll are settled.
bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto* d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Responder::becomeFirstResponder()) return false;
    editing_ = true;
    setNeedsDisplay();
    if (clearsOnBegin_) buffer().setText({});
    // Editing starts with the caret at the end; a click moves it afterwards, in touchesEnded.
    buffer().setSelection({buffer().length(), 0});
    scrollToCaret();
    setNeedsLayout();
    if (auto* d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEventEditingDidBegin);
    post(TextFieldTextDidBeginEditingNotification);
    // The delegate or an action may have ended editing again in the calls above, and then the
    // keyboard must not be told that input began.
    if (isFirstResponder()) Keyboard::inputDidBegin(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // A forced resignation does not ask the delegate, so it cannot be refused at this point.
    if (!resigningByForce())
        if (auto* d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    // Whatever the input method was composing is kept, as on the phone.
    if (std::string marked = buffer().takeMarkedText(); !marked.empty())
        replaceText(buffer().rangeForInsert(), marked);
    // Composed text is committed above while the field is still editing, so its change events
    // arrive before those for the end of editing.
    if (!Responder::resignFirstResponder()) return false;
    editing_ = false;
    scroll_ = 0;
    setNeedsDisplay();
    setNeedsLayout();
    // The callbacks below may drop the last outside reference to the field; this one keeps it
    // alive until the function returns.
    ViewPtr keep = weak_from_this().lock();
    if (auto* d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(ControlEventEditingDidEnd);
    post(TextFieldTextDidEndEditingNotification);
    Keyboard::inputDidEnd(*this);
    return true;
}

// ----- editing

void TextField::replaceText(TextRange range, const std::string& replacement) {
    // A refusal leaves the buffer untouched and sends no change event. After an accepted change
    // the events go out last, so listeners read the new text.
    if (auto* d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, range, replacement)) return;
    buffer().replace(range, replacement);
    setNeedsDisplay();
    scrollToCaret();
    setNeedsLayout();
    sendActions(ControlEventEditingChanged);
    post(TextFieldTextDidChangeNotification);
}

void TextField::selectionDidChange() {
    setNeedsDisplay();
    scrollToCaret();
}

void TextField::insertText(const std::string& text) {
    // Input reaching a field that is not editing is dropped; the two methods below do the same.
    if (editing_) editor_.insert(text);
}

void TextField::deleteBackward() {
    if (editing_) editor_.deleteBackward();
}

void TextField::setMarkedText(const std::string& text) {
    if (editing_) editor_.setMarkedText(text);
}

bool TextField::keyPressed(const KeyPress& press) {
    return editor_.keyPressed(press);
}

void TextField::returnKeyPressed() {
    if (!editing_) return;
    // The delegate or an action may release the field, which is still used afterwards to resign.
    ViewPtr keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    // Without such actions the return key leaves the field editing, and ending it is up to the
    // delegate.
    if (!hasActions(ControlEventEditingDidEndOnExit)) return;
    sendActions(ControlEventEditingDidEndOnExit);
    resignFirstResponder();
}

void TextField::clearTapped() {
    setNeedsDisplay();
    if (auto* d = delegate(); d && !d->textFieldShouldClear(*this)) return;
    // Clearing an idle field also starts editing; if that is refused, the text stays. The buffer
    // is then emptied directly, so should-clear is asked here instead of should-change.
    if (!editing_ && !becomeFirstResponder()) return;
    buffer().setText({});
    setNeedsLayout();
    sendActions(ControlEventEditingChanged);
    post(TextFieldTextDidChangeNotification);
}

void TextField::post(const char* name) {
    core::NotificationCenter::defaultCenter().post(name, {}, core::Value::dictionary({{"tag", tag()}}));
}

void TextField::touchesBegan(Point p) {
    Control::touchesBegan(p);
    // Tracking is read after the base class has handled the touch, so the editor sees only touches
    // the control accepted.
    if (editing_ && isTracking()) editor_.touchBegan(p);
}

void TextField::touchesMoved(Point p) {
    Control::touchesMoved(p);
    if (editing_) editor_.touchMoved(p);
}

void TextField::touchesEnded(Point p) {
    // Both states are saved first, because the base class call ends tracking and may run actions
    // that start or stop editing.
    const bool wasTracking = isTracking();
    const bool wasEditing = editing_;
    Control::touchesEnded(p);
    editor_.touchEnded();
    // Only a tap that itself starts editing places the caret here; a field already editing passed
    // its touch to the editor in touchesBegan.
    if (wasTracking && isInsideTrackingArea(p) && !wasEditing && becomeFirstResponder())
        editor_.placeCaret(p);
}

void TextField::touchesCancelled() {
    Control::touchesCancelled();
    editor_.touchCancelled();
}

// ----- layout and drawing

Rect TextField::textRect() const {
    // For bounds 200 wide at x 0 with a rounded border, the edges start at 7 and 193. A shown left
    // view 30 wide moves the left edge to 30, and a visible clear button moves the right edge to
    // 200 - 19 - 10 = 171, leaving 141. The width never falls below zero.
    Rect b = bounds();
    double inset = borderInset(borderStyle_);
    double left = b.x() + inset, right = b.maxX() - inset;
    if (leftView_ && shows(leftMode_)) left = std::max(left, b.x() + leftView_->frame().width());
    if (rightView_ && shows(rightMode_))
        right = std::min(right, b.maxX() - rightView_->frame().width());
    else if (!clearButton_->isHidden())
        right = std::min(right, b.maxX() - kClearSize - 2 * kClearMargin);
    return Rect(left, b.y(), std::max(0.0, right - left), b.height());
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    if (leftView_) {
        Size s = leftView_->frame().size;
        // Side views keep their own size and are centred vertically: 20 high in a field 40 high
        // gives an offset of 10.
        leftView_->setFrame(Rect(b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height));
        leftView_->setHidden(!shows(leftMode_));
    }
    bool rightShown = rightView_ && shows(rightMode_);
    if (rightView_) {
        Size s = rightView_->frame().size;
        rightView_->setFrame(
            Rect(b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height));
        rightView_->setHidden(!rightShown);
    }
    // A shown right view takes the clear button's place. This must be set before scrollToCaret,
    // since textRect reads whether the button is hidden.
    clearButton_->setHidden(rightShown || !hasText() || !shows(clearMode_));
    clearButton_->setFrame(Rect(b.maxX() - kClearSize - kClearMargin, b.y() + (b.height() - kClearSize) / 2,
                                kClearSize, kClearSize));
    scrollToCaret();
}

std::string TextField::displayedText() const {
    std::string shown = buffer().displayText();
    // The placeholder is returned as it is, even for secure entry, because only typed text needs
    // hiding.
    if (shown.empty()) return placeholder_;
    return secure_ ? bullets(shown) : shown;
}

Size TextField::sizeThatFits(Size) const {
    // The proposed size is ignored. The height is at least one line of the font, so an empty field
    // without a placeholder keeps a usable height; a border adds 7 above and 7 below.
    TextStyle style;
    style.font = font_;
    std::string shown = buffer().displayText().empty() ? placeholder_ : buffer().displayText();
    Size s = TextLayout(AttributedString(shown), style, TextLayout::kUnlimited).size();
    double extra = 2 * borderInset(borderStyle_);
    if (leftView_ && shows(leftMode_)) extra += leftView_->frame().width();
    if (rightView_ && shows(rightMode_)) extra += rightView_->frame().width();
    return {s.width + extra,
            std::max(s.height, font_.lineHeight()) + (borderStyle_ == TextBorderStyle::None ? 0 : 14)};
}

void TextField::drawContent(QPainter& painter) const {
    Rect b = bounds();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (borderStyle_) {
        case TextBorderStyle::Line:
            painter.setPen(QPen(QColor(0, 0, 0), 1));
            // A stroke is centred on its path, so insetting by half the pen width keeps the whole
            // line inside the bounds.
            painter.drawRect(QRectF(b.x() + 0.5, b.y() + 0.5, b.width() - 1, b.height() - 1));
            break;
        case TextBorderStyle::Bezel:
            painter.setPen(QPen(QColor(128, 128, 128), 1));
            painter.drawRect(QRectF(b.x() + 0.5, b.y() + 0.5, b.width() - 1, b.height() - 1));
            break;
        case TextBorderStyle::RoundedRect:
            painter.setPen(QPen(QColor(204, 204, 204), 0.5));
            painter.drawRoundedRect(QRectF(b.x() + 0.25, b.y() + 0.25, b.width() - 0.5, b.height() - 0.5), 5,
                                    5);
            break;
        default:
            break;
    }
    painter.restore();

    const Rect r = textRect();
    const auto layout = shownLayout();
    const Point origin = shownOrigin(*layout);
    painter.save();
    // While editing, the layout can be wider than the field; the clip keeps scrolled text off the
    // side views and border.
    painter.setClipRect(QRectF(r.x(), r.y(), r.width(), r.height()), Qt::IntersectClip);
    const TextRange selection = buffer().selection();
    if (editing_ && selection.length > 0) {
        // Both ends are converted before subtracting, because a length in UTF-16 units can differ
        // from the number of bullets. The selection is drawn before the text so that it lies
        // behind it.
        const std::size_t from = shownIndex(selection.location);
        const std::size_t to = shownIndex(selection.location + selection.length);
        TextEditor::drawSelection(painter, layout->selectionRects({from, to - from}), origin);
    }
    layout->draw(painter, origin);
    if (editing_ && selection.length == 0) TextEditor::drawCaret(painter, caretRect());
    painter.restore();
}

std::unique_ptr<TextLayout> TextField::shownLayout() const {
    const bool placeholder = buffer().displayText().empty();
    TextStyle style;
    style.font = font_;
    style.color = placeholder ? placeholderColor_ : textColor_;
    style.alignment = alignment_;
    // While editing the line has unlimited width, so caret positions exist beyond the visible
    // part; otherwise it is cut to textRect with an ellipsis at the tail.
    style.lineBreakMode = editing_ ? LineBreakMode::Clip : LineBreakMode::TruncateTail;
    AttributedString shown(displayedText());
    // The marked range counts positions in the real text, which do not fit bullets or the
    // placeholder.
    if (!placeholder && !secure_) {
        TextRange marked = buffer().markedRange();
        if (marked.location != NotFound) shown.addUnderline(marked);
    }
    return std::make_unique<TextLayout>(shown, style, editing_ ? TextLayout::kUnlimited : textRect().width());
}

Point TextField::shownOrigin(const TextLayout& layout) const {
    const Rect r = textRect();
    const Size s = layout.size();
    double x = r.x();
    // An idle layout has the width of textRect and aligns itself. An unlimited one has no width to
    // align in, so it is done here: a text 40 wide centred in 100 starts 30 in.
    if (editing_) {
        // Wider than the field: scrolled to keep the caret in view.
        if (s.width > r.width())
            x = r.x() - std::clamp(scroll_, 0.0, s.width - r.width() + kCaretWidth);
        else if (alignment_ == TextAlignment::Center)
            x = r.x() + (r.width() - s.width) / 2;
        else if (alignment_ == TextAlignment::Right)
            x = r.maxX() - s.width;
    }
    return {x, r.y() + (r.height() - std::max(s.height, font_.lineHeight())) / 2};
}

std::size_t TextField::shownIndex(std::size_t index) const {
    // For a secure text of one emoji (two UTF-16 units) and "a", index 2 becomes 1, the position
    // after the first bullet.
    return secure_ ? buffer().codePointsBefore(index) : index;
}

Rect TextField::caretRect() const {
    const auto layout = shownLayout();
    const Point origin = shownOrigin(*layout);
    const Rect r = textRect();
    if (buffer().displayText().empty()) {
        // Over the placeholder: where typing will start.
        const double x = alignment_ == TextAlignment::Center  ? r.midX()
                         : alignment_ == TextAlignment::Right ? r.maxX() - kCaretWidth
                                                              : r.x();
        return Rect(x, origin.y + 1, kCaretWidth, font_.lineHeight() - 2);
    }
    // Composing text is shown at the caret, and the visible caret goes after it: caret 3 with two
    // marked units is drawn at 5.
    const std::size_t caret = buffer().caret() + core::utf16Length(buffer().markedText());
    const Rect c = layout->caretRect(shownIndex(caret));
    return Rect(origin.x + c.x(), origin.y + c.y() + 1, kCaretWidth,
                std::max(c.height(), font_.lineHeight()) - 2);
}

std::size_t TextField::textIndexAt(Point p) const {
    // The layout then holds the placeholder, whose positions mean nothing in the empty text.
    if (buffer().displayText().empty()) return 0;
    const auto layout = shownLayout();
    const Point origin = shownOrigin(*layout);
    const std::size_t at = layout->cursorIndexAt({p.x - origin.x, p.y - origin.y});
    // Undoes shownIndex for bullets; for plain text the result is kept within the buffer's length.
    return secure_ ? buffer().indexAfterCodePoints(at) : std::min(at, buffer().length());
}

Rect TextField::rectForRange(TextRange range) const {
    if (range.length == 0) return caretRect();
    const auto layout = shownLayout();
    const Point origin = shownOrigin(*layout);
    const std::size_t from = shownIndex(range.location);
    // One line normally needs one rectangle, so the first is used; when there is none, the caret
    // stands in.
    const auto rects = layout->selectionRects({from, shownIndex(range.location + range.length) - from});
    if (rects.empty()) return caretRect();
    const Rect s = rects.front();
    return Rect(origin.x + s.x(), origin.y + s.y(), s.width(), s.height());
}

void TextField::scrollToCaret() {
    const Rect r = textRect();
    if (!editing_ || buffer().displayText().empty()) {
        scroll_ = 0;
        return;
    }
    const auto layout = shownLayout();
    const double width = layout->size().width;
    if (width <= r.width()) {
        scroll_ = 0;
        return;
    }
    const double caret =
        layout->caretRect(shownIndex(buffer().caret() + core::utf16Length(buffer().markedText()))).x();
    // Scrolls only as far as needed. With a field 100 wide, a text 150 wide and scroll 0, a caret
    // at 130 gives 130 + 2 - 100 = 32; moving it back to 20 then gives 20.
    if (caret < scroll_) scroll_ = caret;
    if (caret + kCaretWidth > scroll_ + r.width()) scroll_ = caret + kCaretWidth - r.width();
    // Pulls the scroll back when the text has become shorter. The extra caret width leaves room
    // for a caret after the last character: the limit is 52 in the case above.
    scroll_ = std::clamp(scroll_, 0.0, width - r.width() + kCaretWidth);
}

std::string TextField::automationText() const {
    // Secure text is masked here too, and an empty field gives an empty string, since the
    // placeholder is reported separately.
    return secure_ ? bullets(buffer().text()) : buffer().text();
}

}  // namespace ui
