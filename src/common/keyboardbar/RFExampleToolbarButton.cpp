#include "src/common/keyboardbar/RFExampleToolbarButton.h"

#include "platform/ui/view/Window.h"
#include "src/common/keyboardbar/TextFieldCancelDelegate.h"
#include "src/common/keyboardbar/TextViewCancelDelegate.h"

void RFExampleToolbarButton::buttonTarget() {
    // Keep what the delegates need: ending editing may drop the last other owner.
    auto field = textFied();
    auto view = textView();
    if (auto* window = ui::Window::keyWindow()) window->endEditing(true);
    if (field)
        if (auto* d = dynamic_cast<TextFieldCancelDelegate*>(field->delegate())) d->textFieldcancel(*field);
    if (view)
        if (auto* d = dynamic_cast<TextViewCancelDelegate*>(view->delegate())) d->textViewcancel(*view);
}
