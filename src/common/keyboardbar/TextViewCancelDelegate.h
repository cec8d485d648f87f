#pragma once

namespace ui {
class TextView;
}

// What a text view's delegate may also answer: the user closed the keyboard with the keyboard
// bar's close button. A delegate that does not derive from this is not told.
class TextViewCancelDelegate {
  public:
    virtual ~TextViewCancelDelegate() = default;
    virtual void textViewcancel(ui::TextView& textView) = 0;
};
