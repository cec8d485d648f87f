/*
 * Makes the parts the overlays share; addBox and addText attach what they make to the given parent
 * and return it for the caller to fill and place.
 */
#include "platform/ui/overlays/OverlayBox.h"

#include "platform/core/Strings.h"
#include "platform/ui/controls/Label.h"

namespace ui::overlaybox {

ViewPtr addBox(View& overlay) {
    auto box = View::create<View>();
    box->setBackgroundColor(Color::black().withAlpha(0.8));
    box->setCornerRadius(10);
    overlay.addSubview(box);
    return box;
}

std::shared_ptr<Label> addText(View& box, double fontSize) {
    auto label = View::create<Label>();
    label->setFont(Font::boldSystemFont(fontSize));
    label->setTextColor(Color::whiteColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(kMaxTextLines);
    box.addSubview(label);
    return label;
}

void setText(Label& label, const std::string& text) {
    // Cuts by length first; the line limit set in addText then bounds what still wraps.
    label.setText(core::boundedText(text, kMaxTextUnits));
}

}  // namespace ui::overlaybox
