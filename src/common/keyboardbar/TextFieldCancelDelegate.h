#pragma once

namespace ui {
class TextField;
}

// What a text field's delegate may also answer: the user closed the keyboard with the keyboard
// bar's close button. A delegate that does not derive from this is not told.
class TextFieldCancelDelegate {
  public:
    virtual ~TextFieldCancelDelegate() = default;
    virtual void textFieldcancel(ui::TextField& textField) = 0;
};
