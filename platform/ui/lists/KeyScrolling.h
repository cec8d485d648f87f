#pragma once

#include "platform/ui/view/KeyPress.h"

namespace ui {

class ScrollView;
class View;

// Keys that scroll what shows in front when nothing else took them: Up and Down by a line,
// Page Up and Page Down (and Space, with Shift upwards) by a screenful, Home and End to the top
// and the end. Reaching the end this way loads a list's next page, as a pull-up does.
bool scrollByKey(View& front, const KeyPress& press);

// The scroll view the keys move in `front`: the one that shows the most of itself among those
// that scroll vertically (the list or the page, not a strip inside it); null when none does.
ScrollView* scrollViewForKeys(View& front);

}  // namespace ui
