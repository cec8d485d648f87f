#pragma once

#include <memory>
#include <string>

#include "platform/ui/overlays/HintOverlay.h"

// Four shortcuts for the overlay over one view (the hint overlay). A null view means the key
// window; with no key window nothing shows and the answer is null.
namespace MBProgressHUDShortcuts {

// How long showText and its two short forms stay before they hide themselves.
constexpr double kTextSeconds = 0.7;

// The text with the icon of that name (from the overlay's "MBProgressHUD.bundle") above it;
// hides itself after kTextSeconds and leaves the view.
std::shared_ptr<ui::HintOverlay> showText(const std::string& text, const std::string& icon, ui::View* view);
// showText with the icon "error.png" or "success.png".
std::shared_ptr<ui::HintOverlay> showError(const std::string& text, ui::View* view);
std::shared_ptr<ui::HintOverlay> showSuccess(const std::string& text, ui::View* view);
// The text over a dimmed view; stays until the caller hides it, then leaves the view.
std::shared_ptr<ui::HintOverlay> showMessage(const std::string& text, ui::View* view);

}  // namespace MBProgressHUDShortcuts
