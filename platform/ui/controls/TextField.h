#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/base/TextLayout.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/EditableText.h"
#include "platform/ui/controls/TextFieldDelegate.h"
#include "platform/ui/view/TextInput.h"

namespace ui {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

inline constexpr const char* TextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* TextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* TextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";

// A one-line text input. A tap makes it first responder (asking the delegate), which shows the
// keyboard bar, with the caret where it was clicked; typing goes through the delegate's
// should-change (UTF-16 ranges) and then sends editing-changed. Programmatic setText calls
// nobody, as on the phone. The return key asks should-return; when the field has actions for
// editing-did-end-on-exit it sends them and resigns. Secure entry shows a bullet per character
// and keeps its text off the clipboard. Keys, clicks and the edit menu work as TextEditor says;
// text wider than the field scrolls to keep the caret in view. The notifications carry the
// field's tag in userInfo ("tag").
class TextField : public Control, public EditableText {
  public:
    TextField();
    explicit TextField(Rect frame);
    ~TextField() override;
    std::string className() const override { return "TextField"; }

    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder) {
        placeholder_ = placeholder;
        setNeedsDisplay();
    }
    const Font& font() const { return font_; }
    void setFont(const Font& font) {
        font_ = font;
        setNeedsDisplay();
    }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) {
        textColor_ = color;
        setNeedsDisplay();
    }
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(Color color) {
        placeholderColor_ = color;
        setNeedsDisplay();
    }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) {
        alignment_ = alignment;
        setNeedsDisplay();
    }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);

    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool v) { clearsOnBegin_ = v; }
    View* leftView() const { return leftView_.get(); }
    void setLeftView(ViewPtr view);
    TextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    View* rightView() const { return rightView_.get(); }
    void setRightView(ViewPtr view);
    TextFieldViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    // The clear button, for tests and the automation driver (hidden unless shown by its mode).
    Button& clearButton() { return *clearButton_; }

    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) {
        secure_ = secure;
        setNeedsDisplay();
    }

    TextFieldDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextFieldDelegate* delegate) { delegate_.reset(delegate); }

    void setSelectedRange(TextRange range);

    // Responder.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // TextInput.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKeyPressed() override;
    void setMarkedText(const std::string& text) override;
    View& inputView() override { return *this; }
    Rect caretRect() const override;
    bool isSecureTextInput() const override { return secure_; }

    // Where the text goes: the bounds less the side views, the clear button and the border.
    Rect textRect() const;
    // What is drawn: the text (bullets when secure, with marked text) or else the placeholder.
    std::string displayedText() const;

    void setEnabled(bool enabled) override;
    void touchesBegan(Point p) override;
    void touchesMoved(Point p) override;
    void touchesEnded(Point p) override;
    void touchesCancelled() override;
    bool keyPressed(const KeyPress& press) override;
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void drawContent(QPainter& painter) const override;

    std::string automationText() const override;
    std::string automationPlaceholder() const override { return placeholder_; }

  protected:
    void didCreate() override;

  private:
    // TextEditorClient.
    void replaceText(TextRange range, const std::string& replacement) override;
    void selectionDidChange() override;
    bool isSingleLine() const override { return true; }
    std::size_t textIndexAt(Point p) const override;
    Rect rectForRange(TextRange range) const override;
    TextRange lineRangeAt(std::size_t) const override { return {0, buffer().length()}; }
    std::optional<std::size_t> indexOnAdjacentLine(std::size_t, bool) const override { return std::nullopt; }

    bool shows(TextFieldViewMode mode) const;
    void clearTapped();
    void post(const char* name);
    // The text as drawn (see displayedText) on one line, and where its top-left corner goes.
    std::unique_ptr<TextLayout> shownLayout() const;
    Point shownOrigin(const TextLayout& layout) const;
    // An index of the text as an index of what is drawn (bullets count code points).
    std::size_t shownIndex(std::size_t index) const;
    // Keeps the caret within the text rectangle while editing.
    void scrollToCaret();

    double scroll_ = 0;
    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    Color placeholderColor_ = Color::white(0.7);
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
    TextFieldViewMode leftMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightMode_ = TextFieldViewMode::Never;
    bool clearsOnBegin_ = false;
    ViewPtr leftView_;
    ViewPtr rightView_;
    std::shared_ptr<Button> clearButton_;
    bool secure_ = false;
    WeakDelegate<TextFieldDelegate> delegate_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace ui
