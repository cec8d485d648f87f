#pragma once

#include <string>

#include "platform/core/Value.h"
#include "platform/ui/base/Geometry.h"
#include "platform/ui/view/TextInput.h"

namespace ui {

// Notification names of the keyboard, posted synchronously on the default center when a text
// input becomes or stops being first responder. Showing: will-change-frame, will-show,
// did-change-frame, did-show; hiding likewise with will-hide and did-hide. Moving from one
// input to another shows again (the phone did so too) without hiding in between.
inline constexpr const char* KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* KeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* KeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* KeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";

// userInfo keys: frames as {"x","y","width","height"} dictionaries in window coordinates,
// the duration in seconds.
inline constexpr const char* KeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* KeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* KeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* KeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// The keyboard of a desktop: a hardware one, so no keys are drawn, as on the phone with a
// keyboard attached. What shows is the editing input's accessory view (the bar with "关闭"),
// docked at the bottom of the window; the keyboard's frame is that bar alone (zero high at the
// bottom edge when the input has none), so screens that move up for the keyboard move up by
// the bar only.
class Keyboard {
  public:
    static constexpr double kAnimationDuration = 0.25;

    static bool isVisible();
    // The frame in the window while shown; empty while hidden.
    static Rect frame();

    // Called by text inputs after they began or ended editing.
    static void inputDidBegin(TextInput& input);
    static void inputDidEnd(TextInput& input);

    // What a keyboard of that type lets through (a number pad types only digits).
    static std::string filter(const std::string& text, KeyboardType type);

    static core::Value rectValue(Rect r);
    static Rect rectFromValue(const core::Value& v);
};

}  // namespace ui
