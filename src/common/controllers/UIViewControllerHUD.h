#pragma once

#include <memory>
#include <string>

#include "platform/ui/overlays/BusyOverlay.h"
#include "platform/ui/controllers/ViewController.h"

// Short texts over the whole window and a busy overlay over one view, for any screen.
class UIViewControllerHUD {
  public:
    static constexpr double kHintSeconds = 2.0;
    static constexpr double kHintMargin = 10;

    // A text-only hint on the key window that lets touches through and goes away by itself
    // after two seconds. It sits 200 points below the centre on a 568-point-high screen and
    // 150 points on any other, plus yOffset. Hints do not queue.
    static void showHint(const std::string& text);
    static void showHint(const std::string& text, float yOffset);

    // Covers the view with a busy overlay and the text until hideHud. A busy overlay the screen
    // still shows is hidden first, so none is left behind.
    static void showHudInView(ui::ViewController& screen, ui::View& view, const std::string& hint);
    // Hides the screen's busy overlay, animated; nothing when there is none.
    static void hideHud(ui::ViewController& screen);

    // The busy overlay last shown for the screen (null when none).
    static std::shared_ptr<ui::BusyOverlay> HUD(const ui::ViewController& screen);
    static void setHUD(ui::ViewController& screen, std::shared_ptr<ui::BusyOverlay> overlay);
};
