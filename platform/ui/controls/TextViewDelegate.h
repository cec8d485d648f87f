#pragma once

#include <string>

#include "platform/ui/base/AttributedString.h"
#include "platform/ui/base/DelegateLifetime.h"

namespace ui {

class TextView;

// The text view's delegate. Every method is optional; the defaults answer as the phone did for
// a delegate that does not implement them.
class TextViewDelegate : public virtual DelegateLifetime {
  public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // The range is in UTF-16 units of the current text; the return key arrives as "\n".
    virtual bool textViewShouldChangeText(TextView&, TextRange /*range*/,
                                          const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

}  // namespace ui
