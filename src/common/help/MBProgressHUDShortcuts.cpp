/*
 * Puts a text overlay on the given view or on the key window. showError and showSuccess go through
 * showText, which adds an icon and schedules the hiding; showMessage dims the background and
 * schedules nothing. Both paths have the overlay leave its superview once hidden.
 */
#include "src/common/help/MBProgressHUDShortcuts.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Window.h"

namespace MBProgressHUDShortcuts {

namespace {

ui::View* orKeyWindow(ui::View* view) {
    return view ? view : ui::Window::keyWindow();
}

}  // namespace

std::shared_ptr<ui::HintOverlay> showText(const std::string& text, const std::string& icon, ui::View* view) {
    ui::View* host = orKeyWindow(view);
    // The host is dereferenced below, so a missing key window has to end the call here.
    if (!host) return nullptr;
    auto overlay = ui::HintOverlay::showAdded(*host, true);
    overlay->setLabelText(text);
    auto image = ui::Image::named("MBProgressHUD.bundle/" + icon);
    auto iconView = ui::View::create<ui::ImageView>(ui::Rect(0, 0, 37, 37));
    iconView->setImage(image);
    overlay->setCustomView(iconView);
    overlay->setMode(ui::HintOverlayMode::CustomView);
    overlay->setRemoveFromSuperViewOnHide(true);
    // The hiding is scheduled before the return, so the caller receives an overlay that already
    // has only 0.7 seconds to stay.
    overlay->hide(true, kTextSeconds);
    return overlay;
}

std::shared_ptr<ui::HintOverlay> showError(const std::string& text, ui::View* view) {
    return showText(text, "error.png", view);
}

std::shared_ptr<ui::HintOverlay> showSuccess(const std::string& text, ui::View* view) {
    return showText(text, "success.png", view);
}

std::shared_ptr<ui::HintOverlay> showMessage(const std::string& text, ui::View* view) {
    ui::View* host = orKeyWindow(view);
    if (!host) return nullptr;
    auto overlay = ui::HintOverlay::showAdded(*host, true);
    overlay->setLabelText(text);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->setDimsBackground(true);
    return overlay;
}

}  // namespace MBProgressHUDShortcuts
