#pragma once

#include "platform/ui/base/Color.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controllers/NavigationController.h"

// Small helpers for every navigation controller.
namespace UINavigationControllerAdditions {

// The stack without that screen, at once. It goes through setViewControllers, so a swipe-back
// controller forgets the screen's picture too.
void removeViewController(ui::NavigationController& nav, const ui::ViewController* vc);
void setTintColor(ui::NavigationController& nav, ui::Color color);
void setBackgroudImage(ui::NavigationController& nav, ui::ImagePtr image);

}  // namespace UINavigationControllerAdditions
