#pragma once

#include <string>

#include "platform/ui/base/AttributedString.h"
#include "platform/ui/base/DelegateLifetime.h"

namespace ui {

class TextField;

// The text field's delegate. Every method is optional; the defaults answer as the phone did
// for a delegate that does not implement them.
class TextFieldDelegate : public virtual DelegateLifetime {
  public:
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // The range is in UTF-16 units of the current text.
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange /*range*/,
                                                 const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace ui
