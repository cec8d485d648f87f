/*
 * Translates Qt key events into the tree's KeyPress and recognises the quit keys. The conversion
 * copies the modifiers, then tries a named key, a letter held with Control and the typed text in
 * that order, and the first that fits decides. A press that fits none keeps its modifiers and
 * stays Other. The window asks for the quit keys before converting, so those never reach the
 * views.
 */
#include "platform/ui/host/QtKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace ui {

namespace {

Key namedKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::Return;
        case Qt::Key_Backspace:
            return Key::Backspace;
        case Qt::Key_Delete:
            return Key::Delete;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return Key::Tab;
        case Qt::Key_Escape:
            return Key::Escape;
        case Qt::Key_Left:
            return Key::Left;
        case Qt::Key_Right:
            return Key::Right;
        case Qt::Key_Up:
            return Key::Up;
        case Qt::Key_Down:
            return Key::Down;
        case Qt::Key_Home:
            return Key::Home;
        case Qt::Key_End:
            return Key::End;
        case Qt::Key_Insert:
            return Key::Insert;
        case Qt::Key_PageUp:
            return Key::PageUp;
        case Qt::Key_PageDown:
            return Key::PageDown;
        case Qt::Key_Back:
            return Key::Back;
        default:
            return Key::Other;
    }
}

}  // namespace

KeyPress keyPressFromQt(const QKeyEvent& event) {
    KeyPress press;
    const Qt::KeyboardModifiers m = event.modifiers();
    if (m & Qt::ShiftModifier) press.modifiers |= KeyModifierShift;
    if (m & Qt::ControlModifier) press.modifiers |= KeyModifierControl;
    if (m & Qt::AltModifier) press.modifiers |= KeyModifierAlt;
    const int qtKey = event.key();
    // Shift+Tab arrives as its own key.
    if (qtKey == Qt::Key_Backtab) press.modifiers |= KeyModifierShift;
    press.key = namedKey(qtKey);
    if (press.key != Key::Other) return press;
    // Has to come before the text test: with Control held, Qt's text is usually a control
    // character, which is not printable. The letter is therefore built from the key code, so
    // Ctrl+C gives 'a' + 2, "c", with or without Shift.
    if (press.control() && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        press.key = Key::Character;
        press.text = std::string(1, static_cast<char>('a' + (qtKey - Qt::Key_A)));
        return press;
    }
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        press.key = Key::Character;
        press.text = text.toStdString();
    }
    return press;
}

bool isQuitShortcut(const QKeyEvent& event) {
    // The keypad bit is masked out, but any other extra modifier, such as Shift, fails the exact
    // comparison.
    const bool ctrlQ =
        event.key() == Qt::Key_Q && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    return ctrlQ || event.matches(QKeySequence::Quit);
}

}  // namespace ui
