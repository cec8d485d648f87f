#pragma once

#include <vector>

namespace ui {

class View;
class Window;

// The text inputs of a window that a user can reach now, in reading order: rows from top to
// bottom (inputs whose middles lie within the first input of a row share it), each row from
// left to right. Reachable: it can become first responder, nothing on the way up hides it,
// makes it transparent or turns off its touches, and a click on its middle would land on it
// (a bar or overlay over it is fine, another screen over it is not).
std::vector<View*> textInputsInReadingOrder(Window& window);

}  // namespace ui
