/*
 * Shows passing hints on the key window and keeps track of one busy overlay for each screen.
 * showHudInView stores the overlay it creates through setHUD; hideHud and HUD look it up again by
 * the screen's weak pointer. Each access to the table first drops the entries whose screen is
 * gone, while hints are not recorded at all.
 */
#include "src/common/controllers/UIViewControllerHUD.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

using ScreenKey = std::weak_ptr<const ui::ViewController>;
using OverlayTable = std::map<ScreenKey, std::shared_ptr<ui::BusyOverlay>, std::owner_less<ScreenKey>>;

// One overlay per screen, forgotten once the screen is gone. Never destroyed: overlays must not
// be released after the toolkit at exit.
OverlayTable& overlays() {
    static auto* table = new OverlayTable;
    for (auto it = table->begin(); it != table->end();) {
        it = it->first.expired() ? table->erase(it) : std::next(it);
    }
    return *table;
}

}  // namespace

void UIViewControllerHUD::showHint(const std::string& text) {
    showHint(text, 0);
}

void UIViewControllerHUD::showHint(const std::string& text, float yOffset) {
    ui::Window* window = ui::Window::keyWindow();
    if (!window) {
        core::debugLog("showHint without a window: " + text);
        return;
    }
    auto hint = ui::HintOverlay::showAdded(*window, true);
    hint->setUserInteractionEnabled(false);
    hint->setMode(ui::HintOverlayMode::Text);
    hint->setLabelText(text);
    hint->setMargin(kHintMargin);
    const double below = ui::Screen::bounds().height() == 568 ? 200 : 150;
    // With a yOffset of 20 the hint sits at 220 on a 568-point-high screen and at 170 on any
    // other.
    hint->setYOffset(below + static_cast<double>(yOffset));
    hint->setRemoveFromSuperViewOnHide(true);
    hint->hide(true, kHintSeconds);
}

void UIViewControllerHUD::showHudInView(ui::ViewController& screen, ui::View& view, const std::string& hint) {
    // Must come before setHUD, which overwrites the table entry and would lose the old overlay
    // without dismissing it.
    hideHud(screen);
    setHUD(screen, ui::BusyOverlay::showInView(view, hint));
}

void UIViewControllerHUD::hideHud(ui::ViewController& screen) {
    auto& table = overlays();
    const auto it = table.find(screen.weak_from_this());
    if (it == table.end()) return;
    // The overlay is moved out and its entry erased before dismiss, so HUD already answers null
    // while dismiss runs, and no iterator is in use if that call comes back to this table.
    auto overlay = std::move(it->second);
    table.erase(it);
    if (overlay) overlay->dismiss();
}

std::shared_ptr<ui::BusyOverlay> UIViewControllerHUD::HUD(const ui::ViewController& screen) {
    auto& table = overlays();
    const auto it = table.find(screen.weak_from_this());
    return it == table.end() ? nullptr : it->second;
}

void UIViewControllerHUD::setHUD(ui::ViewController& screen, std::shared_ptr<ui::BusyOverlay> overlay) {
    auto key = screen.weak_from_this();
    if (key.expired()) {
        core::debugLog("a busy overlay needs a screen made with ViewController::create");
        return;
    }
    // A null overlay may be stored: HUD then returns null, and hideHud erases the entry without a
    // dismiss.
    overlays()[key] = std::move(overlay);
}
