/*
 * Settles in the constructor which button Return and Escape press, so that looking up a key is
 * only a comparison.
 */
#include "platform/ui/overlays/ButtonKeys.h"

#include <algorithm>

#include "platform/ui/view/KeyPress.h"

namespace ui {

namespace {
constexpr const char* kBackOutTitle = "取消";
}  // namespace

ButtonKeys::ButtonKeys(const std::vector<std::string>& titles, long cancelIndex, long destructiveIndex) {
    const long count = static_cast<long>(titles.size());
    const auto backOut = std::find(titles.begin(), titles.end(), kBackOutTitle);
    escapeIndex = backOut != titles.end() ? static_cast<long>(backOut - titles.begin()) : cancelIndex;
    if (count == 1) {
        returnIndex = 0;
        return;
    }
    // With titles "取消" and "离开" Escape has 0, so Return gets 1; a third plain title would make a
    // second candidate and put Return back to -1.
    for (long i = 0; i < count; ++i) {
        if (i == escapeIndex || i == destructiveIndex) continue;
        if (returnIndex >= 0) {
            returnIndex = -1;  // two to choose from
            return;
        }
        returnIndex = i;
    }
}

long ButtonKeys::indexFor(const KeyPress& press) const {
    // A held modifier means no button at all.
    if (press.modifiers != KeyModifierNone) return -1;
    if (press.key == Key::Return) return returnIndex;
    if (press.key == Key::Escape) return escapeIndex;
    return -1;
}

}  // namespace ui
