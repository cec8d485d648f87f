#pragma once

#include <functional>

namespace ui {

class ViewController;

// Asks whether to leave a screen whose unsent input leaving would lose; `leave` runs only when
// the user says so. Without unsent input it runs at once.
void leaveAfterAsking(const ViewController& screen, std::function<void()> leave);

}  // namespace ui
