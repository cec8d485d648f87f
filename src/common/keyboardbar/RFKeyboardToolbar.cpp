/*
 * Builds the strip shown above the keyboard and installs it on a text input. The static helpers
 * make a close button that points weakly at its input, wrap it in a bar and hand the bar over as
 * the accessory view, so input, bar and button form no ownership cycle. On creation, didCreate
 * nests a strip, a hairline and a scroll view holding the buttons. These start zero wide; the
 * autoresizing masks and layoutSubviews widen them later.
 */
#include "src/common/keyboardbar/RFKeyboardToolbar.h"

#include <cmath>

#include "platform/ui/base/Screen.h"
#include "src/common/keyboardbar/RFExampleToolbarButton.h"

namespace {
constexpr unsigned kFlexibleSize = ui::FlexibleWidth | ui::FlexibleHeight;
const ui::Color kBorderColor = ui::Color::white(0.678);
}  // namespace

// Zero wide until the keyboard places it: the bar has no window to measure yet.
RFKeyboardToolbar::RFKeyboardToolbar(std::vector<std::shared_ptr<RFToolbarButton>> buttons)
    : ui::View(ui::Rect(0, 0, 0, kHeight)), buttons_(std::move(buttons)) {}

void RFKeyboardToolbar::didCreate() {
    setAutoresizingMask(kFlexibleSize);
    addSubview(inputAccessoryView());
}

// Fills toolbarView_ and topBorder_, which layoutSubviews uses without a null check, so this has
// to run before the first layout.
ui::ViewPtr RFKeyboardToolbar::inputAccessoryView() {
    toolbarView_ = ui::View::create(ui::Rect(0, 0, bounds().width(), kHeight));
    toolbarView_->setBackgroundColor(ui::Color::whiteColor());
    toolbarView_->setAutoresizingMask(kFlexibleSize);
    topBorder_ = ui::View::create(ui::Rect(0, 0, bounds().width(), 0.5));
    topBorder_->setBackgroundColor(kBorderColor);
    toolbarView_->addSubview(topBorder_);
    // Added after the hairline, so it lies above it; the scroll view's clear background lets the
    // line show through.
    toolbarView_->addSubview(fakeToolbar());
    return toolbarView_;
}

std::shared_ptr<ui::ScrollView> RFKeyboardToolbar::fakeToolbar() {
    scrollView_ = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, bounds().width(), kHeight));
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->setAutoresizingMask(kFlexibleSize);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setContentInset({6, 7, 7, 6});
    // The bar's own width is still 0 here, so positions come from the screen. On a screen 375
    // wide, a button 60 wide gets x = trunc(375 - 60 - 20) = 295, and the content width becomes
    // trunc(295 + 60 + 8) - 8 = 355. With no buttons it stays trunc(375 - 100) - 8 = 267.
    const double screenWidth = ui::Screen::bounds().width();
    double contentWidth = std::trunc(screenWidth - 100) - 8;
    for (const auto& button : buttons_) {
        ui::Rect f = button->frame();
        double x = std::trunc(screenWidth - f.width() - 20);
        button->setFrame(ui::Rect(x, 0, f.width(), f.height()));
        scrollView_->addSubview(button);
        contentWidth = std::trunc(x + f.width() + 8) - 8;
    }
    scrollView_->setContentSize({contentWidth, scrollView_->contentSize().height});
    // At rest inside its insets, so the button keeps a margin from the top and the right edge.
    scrollView_->setContentOffset(scrollView_->minimumOffset());
    return scrollView_;
}

void RFKeyboardToolbar::layoutSubviews() {
    // The hairline follows the strip's width as the keyboard stretches the bar.
    ui::Rect b = toolbarView_->bounds();
    topBorder_->setFrame(ui::Rect(b.x(), b.y(), b.width(), 0.5));
}

void RFKeyboardToolbar::addCancleToTextView(const std::shared_ptr<ui::TextView>& view) {
    auto button = ui::View::create<RFExampleToolbarButton>();
    button->setTextView(view);
    addToTextView(view, {button});
}

// With a null field the button is made and then dropped, as addToTextField returns early.
void RFKeyboardToolbar::addCancleToTextField(const std::shared_ptr<ui::TextField>& field) {
    auto button = ui::View::create<RFExampleToolbarButton>();
    button->setTextFied(field);
    addToTextField(field, {button});
}

void RFKeyboardToolbar::addToTextView(const std::shared_ptr<ui::TextView>& view,
                                      std::vector<std::shared_ptr<RFToolbarButton>> buttons) {
    if (!view) return;
    RFToolbarButton::setTextViewForButton(view);
    view->setInputAccessoryView(ui::View::create<RFKeyboardToolbar>(std::move(buttons)));
}

void RFKeyboardToolbar::addToTextField(const std::shared_ptr<ui::TextField>& field,
                                       std::vector<std::shared_ptr<RFToolbarButton>> buttons) {
    if (!field) return;
    // Updates the shared record of the last field; it does not connect the given buttons to the
    // field, which the caller does through setTextFied.
    RFToolbarButton::setTextFieldForButton(field);
    field->setInputAccessoryView(ui::View::create<RFKeyboardToolbar>(std::move(buttons)));
}
