/*
 * Gathers short helpers for colours, fonts, images, content heights and alerts.
 */
#include "src/common/help/UIItemHelpers.h"

#include "platform/core/Log.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/base/Screen.h"
#include "src/common/help/UIColorCommon.h"

ui::Color C(const core::Value& hexText) {
    return UIColorCommon::colorWithHexString(hexText);
}

ui::Font systemFont(int size) {
    return ui::Font::systemFont(size);
}

ui::AttributedString* colorAttributedRange(ui::AttributedString* text, ui::Color color, ui::TextRange range) {
    // The null test comes first, so a missing text is never dereferenced; a refused range gives
    // null as well.
    if (!text || !text->addForegroundColor(color, range)) return nullptr;
    return text;
}

ui::ImagePtr drewImage(ui::Color color, ui::Size size) {
    if (size.width <= 0 || size.height <= 0) {
        core::debugLog("drewImage: empty size");
        return nullptr;
    }
    // Drawn at the screen's scale, unlike scaleImageToSize, whose result has one pixel per point.
    return ui::Image::solidColor(color, size, ui::Screen::scale());
}

ui::ImagePtr scaleImageToSize(const ui::ImagePtr& image, ui::Size size) {
    if (!image || size.width <= 0 || size.height <= 0) return nullptr;
    return image->scaledTo(size, 1);
}

float tabContentHeight() {
    // A screen 568 points high leaves 568 - 113 = 455.
    return float(ui::Screen::bounds().height()) - 20 - 44 - 49;
}

float navContentHeight() {
    // Gives back the tab bar's 49 points: on a screen 568 high, 455 + 49 = 504.
    return tabContentHeight() + 49;
}

void showAlertMessage(const std::string& message) {
    ui::View::create<ui::AlertView>("", message, "确定")->show();
}
