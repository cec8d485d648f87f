/*
 * Runs a modal alert from its strings to its dismissal, and supplies the overlay, box and button
 * helpers that action sheets share. The strings are the lasting state: build() throws the views
 * away and makes them again, and layoutSubviews() sizes the box to its content and centres it.
 * Showing comes in a fixed order: the alert is marked visible and listed, then built, then put
 * over the key window. Taps and keys meet in pressButton(), which tells the delegate, then the
 * click handler, and then dismisses.
 */
#include "platform/ui/overlays/AlertView.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/ButtonKeys.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

constexpr double kBoxWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kPadding = 16;
// Titles and messages may come from the server: cut so the alert and its buttons fit a screen.
constexpr std::size_t kMaxTitleUnits = 100;
constexpr int kMaxTitleLines = 3;
constexpr std::size_t kMaxMessageUnits = 600;
constexpr int kMaxMessageLines = 15;

// Owns the alerts that are showing, in the order they were shown. An alert shown without a window
// is kept alive by this list, as no view holds it.
std::vector<std::shared_ptr<AlertView>>& shown() {
    static std::vector<std::shared_ptr<AlertView>> list;
    return list;
}

// Limits the text twice: maxUnits bounds the string handed to the label, and maxLines bounds the
// height it can take, which line breaks could otherwise stretch even in a short text.
std::shared_ptr<Label> makeLabel(const std::string& text, std::size_t maxUnits, int maxLines, Font font) {
    auto label = View::create<Label>();
    label->setText(core::boundedText(text, maxUnits));
    label->setFont(font);
    label->setNumberOfLines(maxLines);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}  // namespace

AlertView::AlertView(std::string title, std::string message, std::string cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)) {
    if (!cancelButtonTitle.empty()) {
        titles_.push_back(std::move(cancelButtonTitle));
        // Added buttons go to the end, so this index stays right for the life of the alert;
        // without a cancel title it stays -1.
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles) titles_.push_back(std::move(t));
}

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message,
                                           AlertViewDelegate* delegate, std::string cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles) {
    auto alert = View::create<AlertView>(std::move(title), std::move(message), std::move(cancelButtonTitle),
                                         std::move(otherButtonTitles));
    alert->setDelegate(delegate);
    return alert;
}

void AlertView::setTitle(std::string title) {
    title_ = std::move(title);
    // Before show() the new text is only stored, as build() will read it then. While shown, the
    // rebuild replaces the button views, so a pointer from buttonViewAtIndex() must not be kept
    // across it.
    if (visible_) build();
}

void AlertView::setMessage(std::string message) {
    message_ = std::move(message);
    if (visible_) build();
}

long AlertView::addButtonWithTitle(const std::string& title) {
    titles_.push_back(title);
    if (visible_) build();
    return static_cast<long>(titles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return titles_[static_cast<std::size_t>(index)];
}

long AlertView::firstOtherButtonIndex() const {
    // Index 0 belongs to cancel when there is one, so the others start at 1. An alert with a
    // cancel button alone gives 1 < 1, which fails, and returns -1.
    const long first = cancelIndex_ == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

View* AlertView::buttonViewAtIndex(long index) const {
    if (!visible_ || index < 0 || index >= static_cast<long>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)].get();
}

// A copy of the list, so alerts can be dismissed while a caller walks through it.
std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    return shown();
}

// The button keeps the action, so an action that needs the view owning the button should capture
// it weakly, as build() does.
std::shared_ptr<Button> AlertView::makeButton(const std::string& title, bool bold,
                                              std::function<void()> action, Color color) {
    auto button = View::create<Button>();
    button->setTitle(title);
    button->setTitleColor(color);
    button->setTitleColor(color.withAlpha(0.4), ControlStateHighlighted);
    button->titleLabel().setFont(bold ? Font::boldSystemFont(17) : Font::systemFont(17));
    button->addTarget(ControlEventTouchUpInside, std::move(action));
    return button;
}

void AlertView::show() {
    if (visible_) return;
    visible_ = true;
    // The list and the overlay call need a shared pointer, so the alert must already be owned by
    // one, as make() arranges.
    auto self = sharedSelf<AlertView>();
    shown().push_back(self);
    build();
    Window* window = Window::keyWindow();
    if (!window) {
        // Said on the console, so that what it would have told is not lost (a test's log).
        core::debugLog("AlertView: no window to show it in: " + title_ + (message_.empty() ? "" : ": ") +
                       message_);
        // The alert stays visible and listed with its buttons built, so pressButton() and a
        // dismissal still work and still reach the delegate.
        return;
    }
    coverWindow(self, window);
}

void AlertView::coverWindow(const ViewPtr& overlay, Window* window) {
    if (!window) {
        core::debugLog(overlay->className() + ": no window to show it in");
        return;
    }
    overlay->setFrame(window->bounds());
    // The frame fits the window as it is now; the mask lets the overlay follow when the window
    // changes size.
    overlay->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    window->addOverlayView(overlay);
}

ViewPtr AlertView::makeBox(double cornerRadius) {
    auto box = View::create<View>();
    box->setBackgroundColor(Color::white(0.97));
    box->setCornerRadius(cornerRadius);
    // Buttons and separators run to the edges of the box, so without clipping they would show
    // outside its rounded corners.
    box->setClipsToBounds(true);
    return box;
}

void AlertView::clearOverlay(View& overlay) {
    // Goes through a copy, because each removal changes the list of subviews being walked.
    for (auto& sub : std::vector<ViewPtr>(overlay.subviews())) sub->removeFromSuperview();
    overlay.setBackgroundColor(Color::black().withAlpha(0.4));
}

void AlertView::build() {
    clearOverlay(*this);
    // These lists hold the old views as well, so they are emptied before new ones are added; index
    // i must stand for the same button in titles_, buttons_ and separators_.
    buttons_.clear();
    separators_.clear();
    box_ = makeBox(7);
    addSubview(box_);
    titleLabel_ = makeLabel(title_, kMaxTitleUnits, kMaxTitleLines, Font::boldSystemFont(17));
    messageLabel_ = makeLabel(message_, kMaxMessageUnits, kMaxMessageLines, Font::systemFont(13));
    box_->addSubview(titleLabel_);
    box_->addSubview(messageLabel_);

    // Weak, because the alert owns the button that holds the action, and a strong reference would
    // keep both alive for good.
    auto weak = weakSelf<AlertView>();
    for (long i = 0; i < numberOfButtons(); ++i) {
        auto button = makeButton(titles_[static_cast<std::size_t>(i)], i == cancelIndex_, [weak, i] {
            if (auto self = weak.lock()) self->pressButton(i);
        });
        auto line = View::create<View>();
        line->setBackgroundColor(Color::white(0.8));
        box_->addSubview(line);
        box_->addSubview(button);
        separators_.push_back(line);
        buttons_.push_back(button);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void AlertView::layoutSubviews() {
    // Nothing to place until build() has run.
    if (!box_) return;
    const double inner = kBoxWidth - 2 * kPadding;
    double y = kPadding + 4;
    for (const auto& label : {titleLabel_, messageLabel_}) {
        const bool empty = label->text().empty();
        label->setHidden(empty);
        // An empty label takes neither height nor gap, so a lone message starts where the title
        // would have been.
        if (empty) continue;
        const Size size = label->sizeThatFits({inner, 0});
        label->setFrame(Rect(kPadding, y, inner, size.height));
        y += size.height + 6;
    }
    // Takes back the gap left after the last label and puts the full padding in its place. A title
    // 20 high and a message 30 high go from 20 to 46 to 82, and the buttons start at 92.
    y += kPadding - 6;
    // Two buttons side by side (cancel on the left), else one above the other (cancel last).
    const std::size_t n = buttons_.size();
    // Each takes half of 270, at 0 and 135, in index order, which puts cancel at the left. The
    // first separator runs across the top of both and the second stands between them.
    if (n == 2) {
        for (std::size_t k = 0; k < 2; ++k) {
            buttons_[k]->setFrame(Rect(k * kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight));
            separators_[k]->setFrame(k == 0 ? Rect(0, y, kBoxWidth, 0.5)
                                            : Rect(kBoxWidth / 2, y, 0.5, kButtonHeight));
        }
        y += kButtonHeight;
    } else {
        std::vector<std::size_t> order;
        for (std::size_t k = 0; k < n; ++k) {
            if (static_cast<long>(k) != cancelIndex_) order.push_back(k);
        }
        // Cancel has index 0 but goes at the bottom: with cancel and two others the order is 1, 2,
        // 0. Only the positions change, so each button still reports its own index.
        if (cancelIndex_ >= 0 && n > 0) order.push_back(static_cast<std::size_t>(cancelIndex_));
        for (std::size_t k : order) {
            separators_[k]->setFrame(Rect(0, y, kBoxWidth, 0.5));
            buttons_[k]->setFrame(Rect(0, y, kBoxWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    const Rect b = bounds();
    // By now y is the full height of the box. Rounding keeps the origin on whole units: a box 136
    // high in a 320 by 480 overlay lands at 25, 172.
    box_->setFrame(
        Rect(std::round((b.width() - kBoxWidth) / 2), std::round((b.height() - y) / 2), kBoxWidth, y));
}

bool AlertView::keyPressed(const KeyPress& press) {
    if (!visible_) return false;
    // A negative index means the key stands for no button; it is still taken below, so that it
    // does not reach the views under the alert.
    if (const long index = ButtonKeys(titles_, cancelIndex_).indexFor(press); index >= 0) pressButton(index);
    return true;
}

void AlertView::pressButton(long index) {
    // Once the alert is dismissed, a second tap or a late key stops here, so the callbacks are not
    // run again.
    if (!visible_ || index < 0 || index >= numberOfButtons()) return;
    auto self = sharedSelf<AlertView>();  // alive through the callbacks
    if (auto delegate = delegate_.get()) delegate->clickedButtonAtIndex(*this, index);
    if (clickHandler_) {
        // The handler may set a new one while it runs, which would destroy the function being
        // executed; the copy outlives the call.
        auto handler = clickHandler_;
        handler(index);
    }
    // If the delegate or the handler has dismissed the alert itself, this returns at once and the
    // delegate is not told twice.
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(long index, bool animated) {
    (void)animated;  // goes at once; the screens only wait for the delegate call
    if (!visible_) return;
    // Set before the removal and the delegate call, so a nested dismissal ends at the check above.
    visible_ = false;
    // The list and the window may hold the last references, and both are dropped below; this one
    // keeps the alert alive until the delegate has been told.
    auto self = sharedSelf<AlertView>();
    auto& list = shown();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    removeFromSuperview();
    // Asked for again here, because the delegate may have gone during the click callbacks. By this
    // point the alert is off the window and out of the list, so the delegate can show another one.
    if (auto delegate = delegate_.get()) delegate->didDismissWithButtonIndex(*this, index);
}

}  // namespace ui
