/*
 * Sets mode, text and the removal flag before the animated show, so the overlay's first layout is
 * already the final one and hiding it cleans up.
 */
#include "platform/ui/overlays/BusyOverlay.h"

namespace ui {

std::shared_ptr<BusyOverlay> BusyOverlay::showInView(View& view, const std::string& hint) {
    auto overlay = HintOverlay::forView<BusyOverlay>(view);
    overlay->setMode(HintOverlayMode::Indeterminate);
    overlay->setLabelText(hint);
    overlay->setRemoveFromSuperViewOnHide(true);
    view.addSubview(overlay);
    overlay->show(true);
    return overlay;
}

void BusyOverlay::dismiss() {
    setRemoveFromSuperViewOnHide(true);
    hide(true);
}

}  // namespace ui
