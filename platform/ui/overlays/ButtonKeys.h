#pragma once

#include <string>
#include <vector>

namespace ui {

struct KeyPress;

// Which button of an alert or action sheet the keyboard presses. Escape: the button that
// backs out, that is one titled "取消" (the app puts its confirming button in the cancel slot of
// its alerts, so the slot alone would confirm), else the cancel button. Return: the only
// button, else the one button left besides the Escape and destructive ones; none when that
// leaves a real choice. -1 for none.
struct ButtonKeys {
    long returnIndex = -1;
    long escapeIndex = -1;

    ButtonKeys(const std::vector<std::string>& titles, long cancelIndex, long destructiveIndex = -1);
    // The button the press means, or -1.
    long indexFor(const KeyPress& press) const;
};

}  // namespace ui
