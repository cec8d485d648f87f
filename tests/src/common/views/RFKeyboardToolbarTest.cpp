/*
 * Exercises a close bar that rides above the keyboard as a text input's accessory view. Each test
 * builds a text input in a key window, makes it first responder and reaches the bar through the
 * input, then the button through the bar. Three tests fire the button's action directly and check
 * that editing ended, and the delegates count what they were told. The last one lays the bar out
 * and measures it instead.
 */
#include "src/common/keyboardbar/RFKeyboardToolbar.h"

#include <gtest/gtest.h>

#include "platform/ui/view/Keyboard.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/keyboardbar/RFExampleToolbarButton.h"
#include "src/common/keyboardbar/TextFieldCancelDelegate.h"
#include "src/common/keyboardbar/TextViewCancelDelegate.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

class CancellingDelegate : public ui::TextFieldDelegate, public TextFieldCancelDelegate {
  public:
    // Samples the editing state inside the callback, which is what proves the order: editing ends
    // first, then the delegate hears of it. The flag starts as true, so a callback that never came
    // would also fail the later check for false.
    void textFieldcancel(ui::TextField& field) override {
        ++cancels;
        editingWhenTold = field.isEditing();
    }
    int cancels = 0;
    bool editingWhenTold = true;
};

class PlainDelegate : public ui::TextFieldDelegate {};

class ViewCancellingDelegate : public ui::TextViewDelegate, public TextViewCancelDelegate {
  public:
    void textViewcancel(ui::TextView&) override { ++cancels; }
    int cancels = 0;
};

class RFKeyboardToolbarTest : public ::testing::Test {
  protected:
    std::shared_ptr<ui::Window> window = viewtest::keyWindow();

    // The input hands back its accessory as a plain view, hence the cast. The bar is borrowed, so
    // use the reference only while the input lives.
    RFKeyboardToolbar& barOf(ui::TextInput& input) {
        auto* bar = dynamic_cast<RFKeyboardToolbar*>(input.inputAccessoryView());
        EXPECT_NE(bar, nullptr);
        return *bar;
    }
    // Takes the first entry of the bar's list; at() throws on an empty list instead of reading
    // past its end.
    RFToolbarButton& closeButton(RFKeyboardToolbar& bar) { return *bar.buttonsToAdd().at(0); }
};

TEST_F(RFKeyboardToolbarTest, CloseEndsEditingThenTellsADelegateThatAnswers) {
    CancellingDelegate delegate;
    auto field = createTextField(window.get(), &delegate, "昵称", ui::KeyboardType::Default,
                                 ui::TextAlignment::Left, ui::Rect(10, 80, 300, 40), 10);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Without this check, the later one for a hidden keyboard would also pass if the keyboard had
    // never come up.
    ASSERT_TRUE(ui::Keyboard::isVisible());
    RFKeyboardToolbar& bar = barOf(*field);
    EXPECT_EQ(bar.window(), window.get());  // the keyboard placed it

    closeButton(bar).sendActions(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_FALSE(delegate.editingWhenTold);
}

TEST_F(RFKeyboardToolbarTest, DelegateWithoutCancelOnlyLosesTheKeyboard) {
    PlainDelegate delegate;
    auto field = createTextField(window.get(), &delegate, "", ui::KeyboardType::Default,
                                 ui::TextAlignment::Left, ui::Rect(10, 80, 300, 40), 10);
    ASSERT_TRUE(field->becomeFirstResponder());
    // This delegate has no cancel method to call, so closing must end the editing without one.
    closeButton(barOf(*field)).sendActions(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::isVisible());
}

TEST_F(RFKeyboardToolbarTest, TextViewsGetTheirOwnMessage) {
    ViewCancellingDelegate delegate;
    auto textView = ui::View::create<ui::TextView>(ui::Rect(0, 100, 320, 100));
    window->addSubview(textView);
    textView->setDelegate(&delegate);
    // A text view gets its bar by this explicit call, whereas a field from createTextField already
    // carries one.
    RFKeyboardToolbar::addCancleToTextView(textView);
    EXPECT_EQ(RFToolbarButton::lastTextView(), textView);
    ASSERT_TRUE(textView->becomeFirstResponder());
    closeButton(barOf(*textView)).sendActions(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(textView->isFirstResponder());
    EXPECT_EQ(delegate.cancels, 1);
}

TEST_F(RFKeyboardToolbarTest, CloseButtonSitsAtTheRightEndBelowAHairline) {
    auto field = createTextField(window.get(), nullptr, "", ui::KeyboardType::Default,
                                 ui::TextAlignment::Left, ui::Rect(10, 80, 300, 40), 10);
    RFKeyboardToolbar& bar = barOf(*field);
    EXPECT_EQ(bar.frame(), ui::Rect(0, 0, 0, 40));  // no window to measure yet
    ASSERT_TRUE(field->becomeFirstResponder());
    // Laid out from the outside in, so that the outer widths are settled before the views inside
    // them are measured.
    window->layoutIfNeeded();
    bar.layoutIfNeeded();
    bar.toolbarView()->layoutIfNeeded();
    EXPECT_EQ(bar.frame().width(), 320);
    EXPECT_EQ(bar.toolbarView()->frame().width(), 320);
    EXPECT_EQ(bar.topBorder()->frame(), ui::Rect(0, 0, 320, 0.5));
    EXPECT_EQ(bar.topBorder()->backgroundColor(), ui::Color::white(0.678));

    RFToolbarButton& close = closeButton(bar);
    EXPECT_EQ(close.title(), "关闭");
    EXPECT_EQ(close.titleColor(), ui::Color::white(0.5));
    // The button's frame is relative to its own superview, which need not be the bar, so its
    // bounds are converted first.
    const ui::Rect inBar = close.convertRect(close.bounds(), &bar);
    // The tolerance lets the right edge fall between 304.5 and 307.5 in a bar 320 wide.
    EXPECT_NEAR(320 - inBar.maxX(), 14, 1.5);  // at the right end, with room to spare
    EXPECT_GE(inBar.minY(), 0);
    EXPECT_LE(inBar.maxY(), 40);
    viewtest::renderToFile(bar, "keyboard_bar");
}

}  // namespace
