#pragma once

#include <functional>

namespace ui {

// Asks the desktop to bring the app's window to the front and make it the active one (the user
// asked for the app, by a click on one of its banners). The window host answers the request;
// without a host it goes nowhere.
void setWindowActivationHandler(std::function<void()> handler);
void requestWindowActivation();

}  // namespace ui
