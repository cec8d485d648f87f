/*
 * Takes a screen out of a navigation stack by editing a copy and setting it back whole; if the
 * screen isn't there, the same screens are set again.
 */
#include "src/common/MultiLayerNavigation/UINavigationControllerAdditions.h"

#include <algorithm>

#include "platform/ui/controllers/NavigationBar.h"

namespace UINavigationControllerAdditions {

void removeViewController(ui::NavigationController& nav, const ui::ViewController* vc) {
    std::vector<ui::ViewControllerPtr> stack = nav.viewControllers();
    std::erase_if(stack, [vc](const ui::ViewControllerPtr& p) { return p.get() == vc; });
    nav.setViewControllers(std::move(stack), false);
}

}  // namespace UINavigationControllerAdditions
