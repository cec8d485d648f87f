/*
 * Tracks one keyboard state for the whole process and announces its changes. A text input that
 * begins editing gets its accessory view docked at the window's bottom and the show notifications
 * posted; one that ends has the bar removed and the hide notifications posted. Both paths update
 * the state before posting, so observers asking for visibility or frame get the new values.
 */
#include "platform/ui/view/Keyboard.h"

#include <memory>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

// The accessory is held weakly, so this state does not keep an input's bar alive.
struct State {
    bool visible = false;
    Rect frame;
    std::weak_ptr<View> accessory;
};

State& state() {
    static State s;
    return s;
}

// A view outside a window still needs a bottom edge to measure from, hence the fallbacks to the
// key window and then the screen.
Rect windowBounds(View& view) {
    if (Window* w = view.window()) return w->bounds();
    if (Window* key = Window::keyWindow()) return key->bounds();
    return Screen::bounds();
}

void post(const char* will, const char* did, Rect begin, Rect end) {
    core::Value info =
        core::Value::dictionary({{KeyboardFrameBeginUserInfoKey, Keyboard::rectValue(begin)},
                                 {KeyboardFrameEndUserInfoKey, Keyboard::rectValue(end)},
                                 {KeyboardAnimationDurationUserInfoKey, Keyboard::kAnimationDuration},
                                 {KeyboardAnimationCurveUserInfoKey, 7}});
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(KeyboardWillChangeFrameNotification, {}, info);
    center.post(will, {}, info);
    center.post(KeyboardDidChangeFrameNotification, {}, info);
    center.post(did, {}, info);
}

void removeAccessory() {
    if (auto old = state().accessory.lock()) old->removeFromSuperview();
    state().accessory.reset();
}

}  // namespace

bool Keyboard::isVisible() {
    return state().visible;
}
Rect Keyboard::frame() {
    return state().visible ? state().frame : Rect();
}

void Keyboard::inputDidBegin(TextInput& input) {
    View& view = input.inputView();
    Rect wb = windowBounds(view);
    View* accessory = input.inputAccessoryView();
    // An accessory without a shared owner gives null here and counts as none.
    ViewPtr accessoryPtr = accessory ? accessory->weak_from_this().lock() : nullptr;
    double height = accessoryPtr ? accessoryPtr->frame().height() : 0;
    // In a window 800 high, a bar of 44 ends at y 756; without a bar the frame is zero high at y
    // 800.
    Rect end(0, wb.height() - height, wb.width(), height);
    // From hidden, the bar starts just below the window; when already visible, it starts from the
    // frame the previous input left.
    Rect begin = state().visible ? state().frame : Rect(0, wb.height(), wb.width(), height);

    // Two inputs sharing one bar hand it over without taking it down first.
    if (state().accessory.lock() != accessoryPtr) removeAccessory();
    if (accessoryPtr && view.window()) {
        accessoryPtr->setFrame(end);
        view.window()->addOverlayView(accessoryPtr);
        state().accessory = accessoryPtr;
    }
    state().visible = true;
    state().frame = end;
    post(KeyboardWillShowNotification, KeyboardDidShowNotification, begin, end);
}

void Keyboard::inputDidEnd(TextInput& input) {
    // Handing over to another input keeps the keyboard up; that input shows it again.
    if (dynamic_cast<TextInput*>(Responder::incomingFirstResponder())) return;
    if (!state().visible) return;
    removeAccessory();
    // Read before the state is cleared below, as the notifications need the old frame.
    Rect begin = state().frame;
    Rect wb = windowBounds(input.inputView());
    Rect end(0, wb.height(), begin.width(), begin.height());
    state().visible = false;
    state().frame = Rect();
    post(KeyboardWillHideNotification, KeyboardDidHideNotification, begin, end);
}

std::string Keyboard::filter(const std::string& text, KeyboardType type) {
    std::string allowed;
    switch (type) {
        case KeyboardType::NumberPad:
            allowed = "0123456789";
            break;
        case KeyboardType::DecimalPad:
            allowed = "0123456789.";
            break;
        case KeyboardType::PhonePad:
            allowed = "0123456789+*#";
            break;
        default:
            return text;
    }
    std::string out;
    // Works byte by byte, which suits UTF-8: the allowed characters are ASCII, so bytes of longer
    // characters never match. "12a.5" becomes "125" for NumberPad and "12.5" for DecimalPad.
    for (char c : text)
        if (allowed.find(c) != std::string::npos) out += c;
    return out;
}

core::Value Keyboard::rectValue(Rect r) {
    return core::Value::dictionary(
        {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

Rect Keyboard::rectFromValue(const core::Value& v) {
    return Rect(v["x"].toDouble(), v["y"].toDouble(), v["width"].toDouble(), v["height"].toDouble());
}

}  // namespace ui
