#pragma once

#include "platform/ui/controllers/ViewController.h"

// Lets a screen close the keyboard by a tap anywhere on its view while the keyboard is up.
class UIViewControllerDismissKeyboard {
  public:
    // While the keyboard shows, a tap recogniser on the screen's view ends editing there; it is
    // taken off when the keyboard hides, so the view's own controls get their taps again. The
    // observers live as long as the screen.
    static void setupForDismissKeyboard(ui::ViewController& screen);
    static void tapAnywhereToDismissKeyboard(ui::ViewController& screen);
};
