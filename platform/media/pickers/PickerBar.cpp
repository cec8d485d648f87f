/*
 * Builds a bar from a title, two buttons and a thin line at the bottom. didCreate makes these
 * children, so it has to run before the setters, which use them unchecked; both sides go through
 * configure, and layoutSubviews places everything for the current width.
 */
#include "platform/media/pickers/PickerBar.h"

namespace media {

namespace {

const ui::Color kBlue = ui::Color::rgb255(0, 122, 255);

}  // namespace

void PickerBar::didCreate() {
    setBackgroundColor(ui::Color::rgb255(0xf7, 0xf7, 0xf7));
    setAutoresizingMask(ui::FlexibleWidth);
    title_ = ui::View::create<ui::Label>();
    title_->setFont(ui::Font::boldSystemFont(17));
    title_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(title_);
    left_ = ui::View::create<ui::Button>();
    right_ = ui::View::create<ui::Button>();
    for (auto* b : {left_.get(), right_.get()}) {
        b->setTitleColor(kBlue);
        b->setTitleColor(ui::Color::rgb255(0xb8, 0xb8, 0xb8), ui::ControlStateDisabled);
        b->titleLabel().setFont(ui::Font::systemFont(16));
        // A side stays hidden until it is given a title.
        b->setHidden(true);
    }
    addSubview(left_);
    addSubview(right_);
    line_ = ui::View::create();
    line_->setBackgroundColor(ui::Color::rgb255(0xd5, 0xd5, 0xd5));
    addSubview(line_);
}

void PickerBar::configure(ui::Button& button, const std::string& title, std::function<void()> action) {
    button.setTitle(title);
    button.setHidden(title.empty());
    // Old targets go first, so setting a side again replaces its action; otherwise one tap would
    // run both.
    button.removeTargets(ui::ControlEventTouchUpInside);
    if (action) button.addTarget(ui::ControlEventTouchUpInside, std::move(action));
}

void PickerBar::setLeft(const std::string& title, std::function<void()> action) {
    configure(*left_, title, std::move(action));
}

void PickerBar::setRight(const std::string& title, std::function<void()> action) {
    configure(*right_, title, std::move(action));
}

void PickerBar::layoutSubviews() {
    const ui::Rect b = bounds();
    // The top 20 points are left for the status bar, and the 44 below complete kHeight. At a width
    // of 320 the title runs from 80 to 240 and the right button from 248 to 312.
    title_->setFrame(ui::Rect(80, 20, b.width() - 160, 44));
    left_->setFrame(ui::Rect(8, 20, 64, 44));
    right_->setFrame(ui::Rect(b.width() - 72, 20, 64, 44));
    line_->setFrame(ui::Rect(0, b.height() - 0.5, b.width(), 0.5));
}

}  // namespace media
