#pragma once

#include <string>

#include "platform/ui/controls/TextEditor.h"
#include "platform/ui/view/View.h"

namespace ui {

// What a text field and a text view share: the editor with the text, its selection and marked
// text, whether editing is under way, and the keyboard traits the keyboard bar reads.
class EditableText : public TextEditorClient {
  public:
    const std::string& text() const { return buffer().text(); }
    bool isEditing() const override { return editing_; }
    TextRange selectedRange() const { return buffer().selection(); }
    TextEditor& editor() { return editor_; }

    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    KeyboardType keyboardType() const override { return keyboardType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    ReturnKeyType returnKeyType() const override { return returnKeyType_; }
    // The return key works only with text (a "send" key, say).
    bool enablesReturnKeyAutomatically() const { return autoReturn_; }
    void setEnablesReturnKeyAutomatically(bool v) { autoReturn_ = v; }
    void setInputAccessoryView(ViewPtr view) { accessory_ = std::move(view); }
    View* inputAccessoryView() const override { return accessory_.get(); }

    // TextInput.
    bool hasText() const override { return buffer().length() > 0; }
    std::string markedText() const override { return buffer().markedText(); }
    bool returnKeyEnabled() const override { return !autoReturn_ || hasText(); }

  protected:
    const TextBuffer& buffer() const { return editor_.buffer(); }
    TextBuffer& buffer() { return editor_.buffer(); }

    TextEditor editor_{*this};
    bool editing_ = false;

  private:
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool autoReturn_ = false;
    ViewPtr accessory_;
};

}  // namespace ui
