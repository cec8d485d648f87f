#pragma once

#include <string>

#include "platform/ui/base/Geometry.h"

namespace ui {

class View;

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
};

enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// What the keyboard talks to: text fields and text views. Key presses reach them through the
// window as View::keyPressed; the window host's input method and the keyboard bar use this.
class TextInput {
  public:
    virtual ~TextInput() = default;

    // Typed text replaces the selection (or goes in at the caret); the delegate may refuse.
    virtual void insertText(const std::string& text) = 0;
    // Removes the selection, or the character before the caret.
    virtual void deleteBackward() = 0;
    // The return key: a field asks its delegate whether to return, a text view inserts "\n".
    virtual void returnKeyPressed() = 0;
    virtual bool hasText() const = 0;
    // Text being composed by an input method, shown but not yet part of the text; empty
    // clears it. insertText commits.
    virtual void setMarkedText(const std::string& text) = 0;
    virtual std::string markedText() const = 0;

    virtual KeyboardType keyboardType() const = 0;
    virtual ReturnKeyType returnKeyType() const = 0;
    // With enablesReturnKeyAutomatically, the return key works only when there is text.
    virtual bool returnKeyEnabled() const = 0;
    // Docked at the bottom of the window while this input is first responder.
    virtual View* inputAccessoryView() const = 0;
    // The caret in the input view's coordinates (an input method places its window by it).
    virtual Rect caretRect() const = 0;
    // Secure entry: nothing leaves by the clipboard, and input methods keep out.
    virtual bool isSecureTextInput() const { return false; }
    // The view this input is (for the keyboard's window and frame).
    virtual View& inputView() = 0;
};

}  // namespace ui
