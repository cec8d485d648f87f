#pragma once

#include "platform/ui/controllers/NavigationController.h"

// Small helpers for every navigation controller.
namespace UINavigationControllerAdditions {

// The stack without that screen, at once. It goes through setViewControllers, so a swipe-back
// controller forgets the screen's picture too.
void removeViewController(ui::NavigationController& nav, const ui::ViewController* vc);

}  // namespace UINavigationControllerAdditions
