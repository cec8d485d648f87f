#pragma once

#include <memory>
#include <string>

#include "platform/ui/base/TextLayout.h"
#include "platform/ui/controls/EditableText.h"
#include "platform/ui/controls/TextViewDelegate.h"
#include "platform/ui/view/TextInput.h"
#include "platform/ui/view/View.h"

namespace ui {

inline constexpr const char* TextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* TextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* TextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";

// Multi-line editable text. Like the phone's, it scrolls its content: the content offset is
// the bounds origin, and while editing the caret is kept in view. Typing and the return key
// ("\n") go through should-change, then did-change. With enablesReturnKeyAutomatically the
// return key (a "send" key, say) works only with text. An optional placeholder shows while the
// text is empty. Keys, clicks and the edit menu work as TextEditor says; Up and Down move by
// lines as laid out.
class TextView : public View, public EditableText {
  public:
    TextView();
    explicit TextView(Rect frame);
    ~TextView() override;
    std::string className() const override { return "TextView"; }

    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder) {
        placeholder_ = placeholder;
        setNeedsDisplay();
    }
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(Color color) {
        placeholderColor_ = color;
        setNeedsDisplay();
    }
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) {
        textColor_ = color;
        setNeedsDisplay();
    }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) {
        alignment_ = alignment;
        setNeedsDisplay();
    }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(EdgeInsets inset);
    static constexpr double kLineFragmentPadding = 5;

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    Size contentSize() const;
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

    TextViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextViewDelegate* delegate) { delegate_.reset(delegate); }

    void setSelectedRange(TextRange range);

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKeyPressed() override;
    void setMarkedText(const std::string& text) override;
    View& inputView() override { return *this; }
    Rect caretRect() const override;

    // Width as given; height of the text at that width plus the container insets.
    Size sizeThatFits(Size size) const override;
    void touchesBegan(Point p) override;
    void touchesMoved(Point p) override;
    void touchesEnded(Point p) override;
    void touchesCancelled() override;
    bool keyPressed(const KeyPress& press) override;
    // A click in the text places the caret: a screen's tap to close the keyboard waits.
    bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const override;
    void drawContent(QPainter& painter) const override;
    void layoutSubviews() override;

    std::string automationText() const override { return text(); }
    std::string automationPlaceholder() const override { return placeholder_; }

  protected:
    void didCreate() override;

  private:
    // TextEditorClient.
    void replaceText(TextRange range, const std::string& replacement) override;
    void selectionDidChange() override;
    bool isSingleLine() const override { return false; }
    std::size_t textIndexAt(Point p) const override;
    Rect rectForRange(TextRange range) const override;
    TextRange lineRangeAt(std::size_t index) const override;
    std::optional<std::size_t> indexOnAdjacentLine(std::size_t index, bool below) const override;

    TextStyle style() const;
    double textWidth(double boundsWidth) const;
    // The text with its marked text, laid out as drawn, and where its top-left corner goes.
    std::unique_ptr<TextLayout> shownLayout() const;
    Point textOrigin() const;
    void textChanged();
    void keepCaretInView();
    void post(const char* name);

    std::string placeholder_;
    Color placeholderColor_ = Color::white(0.7);
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    EdgeInsets inset_{8, 0, 8, 0};
    bool editable_ = true;
    bool scrollEnabled_ = true;
    WeakDelegate<TextViewDelegate> delegate_;
};

using TextViewPtr = std::shared_ptr<TextView>;

}  // namespace ui
