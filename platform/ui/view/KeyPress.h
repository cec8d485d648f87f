#pragma once

#include <optional>
#include <string>

namespace ui {

// The keys the tree tells apart; whatever types text comes as Character with that text.
enum class Key {
    Character,
    Return,
    Backspace,
    Delete,
    Tab,
    Escape,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Insert,
    PageUp,
    PageDown,
    // A keyboard's or a mouse's back button.
    Back,
    Other
};

enum KeyModifier : unsigned {
    KeyModifierNone = 0,
    KeyModifierShift = 1 << 0,
    KeyModifierControl = 1 << 1,
    KeyModifierAlt = 1 << 2,
};

// One press of a hardware keyboard as the window hands it on. For Character, `text` is what it
// types; with Control held it is the key's letter in lower case ("c" for Ctrl+C).
struct KeyPress {
    Key key = Key::Other;
    unsigned modifiers = KeyModifierNone;
    std::string text;

    bool shift() const { return (modifiers & KeyModifierShift) != 0; }
    bool control() const { return (modifiers & KeyModifierControl) != 0; }
    bool alt() const { return (modifiers & KeyModifierAlt) != 0; }
    // Control with that letter (Shift and Alt not held).
    bool isControlLetter(char letter) const {
        return key == Key::Character && modifiers == KeyModifierControl && text.size() == 1 &&
               text[0] == letter;
    }

    // A key by name as scripts write it: "return", "tab", "shift+tab", "ctrl+a", "ctrl+shift+left",
    // "delete", "escape"; a single character types that character. Nothing for an unknown name.
    static std::optional<KeyPress> named(const std::string& name);
};

}  // namespace ui
