/*
 * Offers a key to the front screen and those behind it, then tries going back, then scrolling.
 */
#include "platform/ui/controllers/BackNavigation.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/KeyScrolling.h"
#include "platform/ui/view/Window.h"

namespace ui {

bool ViewController::windowKeyPressed(Window& window, const KeyPress& press) {
    ViewController* front = frontmostViewController();
    // The parent comes before the presenter, so every container of a presented screen is asked
    // before the screen beneath.
    for (ViewController* vc = front; vc;
         vc = vc->parentViewController() ? vc->parentViewController() : vc->presentingViewController()) {
        if (vc->keyPressed(press)) return true;
    }
    const bool back = (press.key == Key::Escape && press.modifiers == KeyModifierNone) ||
                      (press.key == Key::Left && press.modifiers == KeyModifierAlt) || press.key == Key::Back;
    if (back) return goBack(window);
    // Checking first avoids loading a view just to scroll it.
    View* shown = front && front->isViewLoaded() ? front->view().get() : &window;
    return scrollByKey(*shown, press);
}

}  // namespace ui
