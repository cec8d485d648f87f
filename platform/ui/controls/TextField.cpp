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
constexpr double kClearMargin = 5;

// A grey disc with a white cross, drawn once.
ImagePtr clearImage() {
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
        p.end();
        return std::make_shared<Image>(std::move(pixels), scale, "clear");
    }();
    return image;
}

double borderInset(TextBorderStyle style) {
    return style == TextBorderStyle::None ? 0 : 7;
}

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

void TextField::didCreate() {
    clearButton_ = View::create<Button>();
    clearButton_->setImage(clearImage());
    clearButton_->setHidden(true);
    auto weak = weakSelf<TextField>();
    clearButton_->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->clearTapped();
    });
    addSubview(clearButton_);
}

void TextField::setText(const std::string& text) {
    buffer_.setText(text);
    setNeedsLayout();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    if (style == TextBorderStyle::RoundedRect && !backgroundColor()) setBackgroundColor(Color::whiteColor());
    setNeedsLayout();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearMode_ = mode;
    setNeedsLayout();
}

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
    if (!enabled && isFirstResponder()) resignFirstResponder();
    Control::setEnabled(enabled);
}

// ----- first responder

bool TextField::canBecomeFirstResponder() const {
    return isEnabled() && window() != nullptr;
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto* d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Responder::becomeFirstResponder()) return false;
    editing_ = true;
    if (clearsOnBegin_) buffer_.setText({});
    buffer_.setSelection({buffer_.length(), 0});
    setNeedsLayout();
    if (auto* d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEventEditingDidBegin);
    post(TextFieldTextDidBeginEditingNotification);
    if (isFirstResponder()) Keyboard::inputDidBegin(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!resigningByForce())
        if (auto* d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    // Whatever the input method was composing is kept, as on the phone.
    if (std::string marked = buffer_.takeMarkedText(); !marked.empty())
        replace(buffer_.rangeForInsert(), marked);
    if (!Responder::resignFirstResponder()) return false;
    editing_ = false;
    setNeedsLayout();
    ViewPtr keep = weak_from_this().lock();
    if (auto* d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(ControlEventEditingDidEnd);
    post(TextFieldTextDidEndEditingNotification);
    Keyboard::inputDidEnd(*this);
    return true;
}

// ----- editing

void TextField::replace(TextRange range, const std::string& replacement) {
    if (auto* d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, range, replacement)) return;
    buffer_.replace(range, replacement);
    setNeedsLayout();
    sendActions(ControlEventEditingChanged);
    post(TextFieldTextDidChangeNotification);
}

void TextField::insertText(const std::string& text) {
    if (!editing_) return;
    buffer_.setMarkedText({});
    replace(buffer_.rangeForInsert(), text);
}

void TextField::deleteBackward() {
    if (!editing_) return;
    if (!buffer_.markedText().empty()) {
        buffer_.setMarkedText({});
        return;
    }
    TextRange range = buffer_.rangeForDeleteBackward();
    if (range.length == 0) return;
    replace(range, {});
}

void TextField::returnKeyPressed() {
    if (!editing_) return;
    ViewPtr keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    if (!hasActions(ControlEventEditingDidEndOnExit)) return;
    sendActions(ControlEventEditingDidEndOnExit);
    resignFirstResponder();
}

void TextField::clearTapped() {
    if (auto* d = delegate(); d && !d->textFieldShouldClear(*this)) return;
    if (!editing_ && !becomeFirstResponder()) return;
    buffer_.setText({});
    setNeedsLayout();
    sendActions(ControlEventEditingChanged);
    post(TextFieldTextDidChangeNotification);
}

void TextField::post(const char* name) {
    core::NotificationCenter::defaultCenter().post(name, {}, core::Value::dictionary({{"tag", tag()}}));
}

void TextField::touchesEnded(Point p) {
    bool wasTracking = isTracking();
    Control::touchesEnded(p);
    if (wasTracking && isInsideTrackingArea(p) && !editing_) becomeFirstResponder();
}

// ----- layout and drawing

Rect TextField::textRect() const {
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
    clearButton_->setHidden(rightShown || !hasText() || !shows(clearMode_));
    clearButton_->setFrame(Rect(b.maxX() - kClearSize - kClearMargin, b.y() + (b.height() - kClearSize) / 2,
                                kClearSize, kClearSize));
}

std::string TextField::displayedText() const {
    std::string shown = buffer_.displayText();
    if (shown.empty()) return placeholder_;
    return secure_ ? bullets(shown) : shown;
}

Size TextField::sizeThatFits(Size) const {
    TextStyle style;
    style.font = font_;
    std::string shown = buffer_.displayText().empty() ? placeholder_ : buffer_.displayText();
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

    Rect r = textRect();
    bool placeholder = buffer_.displayText().empty();
    TextStyle style;
    style.font = font_;
    style.color = placeholder ? placeholderColor_ : textColor_;
    style.alignment = alignment_;
    style.lineBreakMode = editing_ ? LineBreakMode::Clip : LineBreakMode::TruncateTail;
    AttributedString shown(displayedText());
    if (!placeholder && !secure_) {
        TextRange marked = buffer_.markedRange();
        if (marked.location != NotFound) shown.addUnderline(marked);
    }
    TextLayout layout(shown, style, editing_ ? TextLayout::kUnlimited : r.width());
    Size s = layout.size();
    // While editing, text wider than the field scrolls so the caret end stays visible.
    double x = r.x();
    if (editing_) {
        if (s.width > r.width())
            x = r.maxX() - s.width;
        else if (alignment_ == TextAlignment::Center)
            x = r.x() + (r.width() - s.width) / 2;
        else if (alignment_ == TextAlignment::Right)
            x = r.maxX() - s.width;
    }
    double y = r.y() + (r.height() - std::max(s.height, font_.lineHeight())) / 2;
    painter.save();
    painter.setClipRect(QRectF(r.x(), r.y(), r.width(), r.height()), Qt::IntersectClip);
    layout.draw(painter, {x, y});
    if (editing_) {
        std::size_t caretIndex =
            placeholder ? 0 : buffer_.selection().location + core::utf16Length(buffer_.markedText());
        Rect caret =
            placeholder ? Rect(0, 0, 1, font_.lineHeight()) : layout.caretRect(secure_ ? 0 : caretIndex);
        if (secure_ && !placeholder) caret = Rect(s.width, 0, 1, font_.lineHeight());
        double cx = placeholder ? (alignment_ == TextAlignment::Center  ? r.width() / 2
                                   : alignment_ == TextAlignment::Right ? r.width() - 2
                                                                        : 0) +
                                      r.x()
                                : x + caret.x();
        painter.fillRect(QRectF(cx, y + 1, 2, std::max(caret.height(), font_.lineHeight()) - 2),
                         QColor(0, 122, 255));
    }
    painter.restore();
}

std::string TextField::automationText() const {
    return secure_ ? bullets(buffer_.text()) : buffer_.text();
}

}  // namespace ui
