#pragma once

#include <functional>

namespace ui {

class ViewController;
class Window;

// The way back from what a window shows, for Esc, Alt+Left and the mouse's back button, as
// the screen's own back button goes: a pushed screen goes back through the back button on its
// navigation bar (or pops when the bar shows none), a presented screen closes through its
// bar's left button (or is dismissed). A screen with unsent input asks first. False when there
// is no way back (a root screen, nothing presented).
bool goBack(Window& window);

// Asks whether to leave a screen whose unsent input leaving would lose; `leave` runs only when
// the user says so. Without unsent input it runs at once, and so does every way back the agreed
// leave itself takes (Esc asks, then presses the bar's back button, which asks too): one
// question, whichever way the user goes.
void leaveAfterAsking(const ViewController& screen, std::function<void()> leave);

// How the user is asked: shows the question and runs `leave` only on the answer to leave. The
// toolkit's alert is installed by ui::installLeaveQuestion (overlays); while none is installed a
// screen with unsent input stays.
using LeaveQuestion = void (*)(std::function<void()> leave);
void setLeaveQuestion(LeaveQuestion ask);

}  // namespace ui
