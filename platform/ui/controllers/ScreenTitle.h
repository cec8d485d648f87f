#pragma once

#include <string>

namespace ui {

class Window;

// Where the user is, in words: the title on the navigation bar of the screen in front (its
// title view's text, or its item's title), else that screen's own (its title view's text, or its
// title), else the title of the tab it sits in; empty when nothing names it. Spaces set between Chinese
// characters for the look ("登 录") are left out, as a reader takes them.
std::string shownScreenTitle(Window& window);

}  // namespace ui
