#pragma once

#include "platform/ui/base/Color.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

// A full-window cover with a view on top of everything (the class choice pop-up). A tap on the
// cover outside the view, or the notification "hideCoverView", closes it.
namespace UIWindowShowCoverView {

constexpr long kCoverTag = 309;

// Covers the window with the colour and puts the view (at the frame it has) on the cover.
void showViewInWindow(ui::Window& window, ui::ViewPtr view, ui::Color coverColor);
// Removes one cover: the earliest still shown.
void touhed(ui::Window& window);

}  // namespace UIWindowShowCoverView
