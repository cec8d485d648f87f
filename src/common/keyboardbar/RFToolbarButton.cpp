/*
 * Base of the keyboard bar's buttons. On creation a button sizes itself from its title and wires
 * touch-up-inside to the virtual buttonTarget, so a subclass supplies just the title and the
 * action. Two process-wide weak pointers record the inputs that last received a bar, apart from
 * the input each button holds itself.
 */
#include "src/common/keyboardbar/RFToolbarButton.h"

#include "platform/ui/base/TextLayout.h"

namespace {

std::weak_ptr<ui::TextField>& lastField() {
    static std::weak_ptr<ui::TextField> field;
    return field;
}

std::weak_ptr<ui::TextView>& lastView() {
    static std::weak_ptr<ui::TextView> view;
    return view;
}

}  // namespace

RFToolbarButton::RFToolbarButton() : ui::Button(ui::ButtonType::Custom) {}

void RFToolbarButton::didCreate() {
    ui::Button::didCreate();
    const std::string title = titleForButton();  // virtual: only from here on, not in the constructor
    ui::Font font = ui::Font::boldSystemFont(14);
    ui::TextStyle style;
    style.font = font;
    ui::Size size = ui::TextLayout(ui::AttributedString(title), style, ui::TextLayout::kUnlimited).size();
    // An empty title counts as zero size whatever the layout measured, leaving a frame of 18.104
    // by 10.298.
    if (title.empty()) size = {};
    setFrame(ui::Rect(0, 0, size.width + 18.104, size.height + 10.298));
    setBackgroundColor(ui::Color::whiteColor());
    setTitle(title, ui::ControlStateNormal);
    setTitleColor(ui::Color::white(0.5), ui::ControlStateNormal);
    titleLabel().setFont(font);
    titleLabel().setTextColor(ui::Color::white(0.5));
    // A plain this is enough, as the button owns the closure; a shared pointer here would make the
    // button keep itself alive.
    addTarget(ui::ControlEventTouchUpInside, [this] { buttonTarget(); });
}

std::shared_ptr<ui::TextField> RFToolbarButton::lastTextField() {
    return lastField().lock();
}
void RFToolbarButton::setTextFieldForButton(const std::shared_ptr<ui::TextField>& field) {
    lastField() = field;
}
std::shared_ptr<ui::TextView> RFToolbarButton::lastTextView() {
    return lastView().lock();
}
void RFToolbarButton::setTextViewForButton(const std::shared_ptr<ui::TextView>& view) {
    lastView() = view;
}
