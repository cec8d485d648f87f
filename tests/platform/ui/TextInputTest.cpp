/*
 * Drives text fields and text views in a Window with simulated taps, text and keys, then checks
 * which delegate calls and keyboard notifications follow, and in what order. Delegates and
 * notification observers append to one shared log, so one vector comparison shows how the two
 * streams interleave. Notification payloads go to a separate list whose last entry belongs to the
 * newest notification. Tests clear the log once their setup has run, so that expectations name
 * only the events under study. First responder and keyboard are reached through static calls, so
 * the fixture ends editing after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/view/Keyboard.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"

using namespace ui;

namespace {

using Log = std::vector<std::string>;

// Answers come from public flags that a test can flip between two events. A call is logged before
// its answer takes effect, so a refusal leaves an entry too.
class FieldDelegate : public TextFieldDelegate {
  public:
    explicit FieldDelegate(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    bool allowBegin = true, allowEnd = true, allowReturn = true;
    std::size_t maxLength = 1000;

    bool textFieldShouldBeginEditing(TextField&) override { return note("shouldBegin", allowBegin); }
    void textFieldDidBeginEditing(TextField&) override { note("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override { return note("shouldEnd", allowEnd); }
    void textFieldDidEndEditing(TextField&) override { note("didEnd"); }
    bool textFieldShouldReturn(TextField&) override { return note("shouldReturn", allowReturn); }
    bool textFieldShouldChangeCharacters(TextField& f, TextRange r, const std::string& s) override {
        // Typing shows up as a range of length 0 with the new text, deleting as a non-empty range
        // with an empty string.
        note("change " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
        // A length limit as the screens write it, in UTF-16 units.
        return core::utf16Length(f.text()) - r.length + core::utf16Length(s) <= maxLength;
    }

  private:
    // Passes the answer through, so an override can log and reply in one expression; the void
    // callbacks ignore the result.
    bool note(const std::string& what, bool answer = true) {
        log_.push_back(name_ + ":" + what);
        return answer;
    }
    Log& log_;
    std::string name_;
};

// A window with two fields, and the keyboard notifications logged beside the delegate calls.
struct TextInputFixture : testing::Test {
    // Must stay declared ahead of the delegates: members are initialised in declaration order, and
    // both delegates bind a reference to it.
    Log log;
    std::shared_ptr<Window> window = View::create<Window>(Rect(0, 0, 320, 568));
    std::shared_ptr<TextField> first = View::create<TextField>(Rect(10, 10, 200, 30));
    std::shared_ptr<TextField> second = View::create<TextField>(Rect(10, 50, 200, 30));
    FieldDelegate firstDelegate{log, "first"};
    FieldDelegate secondDelegate{log, "second"};
    std::vector<core::Observation> observations;
    std::vector<core::Value> infos;

    void SetUp() override {
        window->addSubview(first);
        window->addSubview(second);
        first->setDelegate(&firstDelegate);
        second->setDelegate(&secondDelegate);
        for (const char* name :
             {KeyboardWillShowNotification, KeyboardDidShowNotification, KeyboardWillHideNotification,
              KeyboardDidHideNotification, KeyboardWillChangeFrameNotification}) {
            std::string shortName = std::string(name).substr(10);  // drop "UIKeyboard"
            // The callback copies shortName because the loop variable is gone by the time a
            // notification arrives.
            observations.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, [this, shortName](const core::Notification& n) {
                    log.push_back("kb:" + shortName);
                    // Clearing the log does not clear this list, so tests read back() and never a
                    // fixed index.
                    infos.push_back(n.userInfo);
                }));
        }
    }
    // Runs while the log and the payload list still exist, since the hide notifications write to
    // both. Forcing is needed because a test may leave a delegate that refuses to end.
    void TearDown() override { window->endEditing(true); }
};

}  // namespace

TEST_F(TextInputFixture, TapBeginsEditingThenTheKeyboardShowsWithItsFrame) {
    window->sendTap({50, 20});
    EXPECT_EQ(log, (Log{"first:shouldBegin", "first:didBegin", "kb:WillChangeFrameNotification",
                        "kb:WillShowNotification", "kb:DidShowNotification"}));
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_TRUE(Keyboard::isVisible());
    // The last payload is that of the DidShow notification, so this also checks that the "did"
    // notifications carry the frames.
    Rect end = Keyboard::rectFromValue(infos.back()[KeyboardFrameEndUserInfoKey]);
    Rect begin = Keyboard::rectFromValue(infos.back()[KeyboardFrameBeginUserInfoKey]);
    // A hardware keyboard: without a bar the frame is empty at the bottom edge.
    EXPECT_EQ(end, Rect(0, 568, 320, 0));
    EXPECT_EQ(begin, Rect(0, 568, 320, 0));
    EXPECT_DOUBLE_EQ(infos.back()[KeyboardAnimationDurationUserInfoKey].toDouble(), 0.25);
}

TEST_F(TextInputFixture, MovingToAnotherFieldEndsTheFirstWithoutHidingTheKeyboard) {
    ASSERT_TRUE(first->becomeFirstResponder());
    log.clear();
    window->sendTap({50, 60});
    // The new field is asked before the old one is, so a refusal by the new field need not disturb
    // the current editing. WillShow and DidShow come again although the keyboard is already up,
    // but no hide notification comes between.
    EXPECT_EQ(log,
              (Log{"second:shouldBegin", "first:shouldEnd", "first:didEnd", "second:didBegin",
                   "kb:WillChangeFrameNotification", "kb:WillShowNotification", "kb:DidShowNotification"}));
    log.clear();
    window->endEditing(false);
    EXPECT_EQ(log, (Log{"second:shouldEnd", "second:didEnd", "kb:WillChangeFrameNotification",
                        "kb:WillHideNotification", "kb:DidHideNotification"}));
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(TextInputFixture, ARefusingDelegateKeepsEditingUnlessForced) {
    ASSERT_TRUE(first->becomeFirstResponder());
    firstDelegate.allowEnd = false;
    // The refusal comes from the first field's delegate, yet it is the second field's call that
    // fails.
    EXPECT_FALSE(second->becomeFirstResponder());
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(first->isEditing());
    // Forcing wins while allowEnd is still false.
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(Keyboard::isVisible());

    secondDelegate.allowBegin = false;
    // Nothing is being edited by now, so only the second field's own delegate can stop this tap.
    window->sendTap({50, 60});
    EXPECT_FALSE(second->isEditing());
}

TEST_F(TextInputFixture, TypingAsksTheDelegateWithUtf16RangesAndHonoursTheAnswer) {
    ASSERT_TRUE(first->becomeFirstResponder());
    firstDelegate.maxLength = 4;
    log.clear();
    // The emoji takes two UTF-16 units, so the text is 3 units long and the next insertion is
    // reported at 3. The string arrives as one change, not one per character.
    window->sendText("😀a");
    window->sendText("bc");  // would make 5 units
    window->sendText("b");
    // From the 4 units now present, the three deletions take "b" at 3, "a" at 2 and then the emoji
    // as the range 0,2, so a surrogate pair is not split.
    window->sendKey(Key::Backspace);
    window->sendKey(Key::Backspace);
    window->sendKey(Key::Backspace);
    EXPECT_EQ(log, (Log{"first:change 0,0 '😀a'", "first:change 3,0 'bc'", "first:change 3,0 'b'",
                        "first:change 3,1 ''", "first:change 2,1 ''", "first:change 0,2 ''"}));
    EXPECT_EQ(first->text(), "");
}

TEST_F(TextInputFixture, ReturnResignsOnlyWhenTheFieldHasAnEndOnExitAction) {
    ASSERT_TRUE(first->becomeFirstResponder());
    // The delegate allows the return here, but without an end-on-exit target the field goes on
    // editing.
    window->sendKey(Key::Return);
    EXPECT_TRUE(first->isEditing());
    int exits = 0;
    first->addTarget(ControlEventEditingDidEndOnExit, [&] { ++exits; });
    firstDelegate.allowReturn = false;
    // A refused return neither runs the action nor ends editing; the next Return could not reach
    // the field otherwise.
    window->sendKey(Key::Return);
    EXPECT_EQ(exits, 0);
    firstDelegate.allowReturn = true;
    window->sendKey(Key::Return);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(first->isEditing());
}

TEST_F(TextInputFixture, NumberPadTypesDigitsOnlyAndSecureEntryShowsBullets) {
    first->setKeyboardType(KeyboardType::NumberPad);
    first->setSecureTextEntry(true);
    ASSERT_TRUE(first->becomeFirstResponder());
    // Letters are dropped one by one and the digits around them kept, so a mixed string is not
    // refused as a whole.
    window->sendText("1a2b3");
    EXPECT_EQ(first->text(), "123");
    EXPECT_EQ(first->displayedText(), "•••");
    // The automation text is masked as well, so UI automation does not read the real value that
    // text() returns.
    EXPECT_EQ(first->automationText(), "•••");
}

TEST_F(TextInputFixture, ClearButtonShowsWhileEditingWithTextAndEmptiesTheField) {
    first->setClearButtonMode(TextFieldViewMode::WhileEditing);
    first->setText("abc");
    // The button's visibility is read after a layout pass, here and again once editing has begun.
    // At this point there is text but no editing, so it stays hidden.
    first->layoutIfNeeded();
    EXPECT_TRUE(first->clearButton().isHidden());
    ASSERT_TRUE(first->becomeFirstResponder());
    first->layoutIfNeeded();
    ASSERT_FALSE(first->clearButton().isHidden());
    // A null target converts to window coordinates, which is what sendTap expects.
    Point center = first->clearButton().convertPoint({9.5, 9.5}, nullptr);
    window->sendTap(center);
    EXPECT_EQ(first->text(), "");
    EXPECT_TRUE(first->isEditing());
}

TEST_F(TextInputFixture, TheAccessoryBarIsDockedAtTheBottomAndIsTheWholeKeyboard) {
    // Only the height of 40 counts: the width of 0 is replaced by the window's 320 when the bar is
    // docked.
    auto bar = View::create<View>(Rect(0, 0, 0, 40));
    first->setInputAccessoryView(bar);
    window->sendTap({50, 20});
    EXPECT_EQ(bar->window(), window.get());
    EXPECT_EQ(bar->frame(), Rect(0, 568 - 40, 320, 40));
    EXPECT_EQ(Keyboard::frame(), Rect(0, 568 - 40, 320, 40));
    // What screens that move up for the keyboard read: the bar's height, no more.
    EXPECT_EQ(Keyboard::rectFromValue(infos.back()[KeyboardFrameEndUserInfoKey]), Rect(0, 528, 320, 40));
    // The begin frame has the full size but lies just below the window, at y 568, so the bar
    // travels 40 points up to 528. Hiding ends at the same off-screen frame.
    EXPECT_EQ(Keyboard::rectFromValue(infos.back()[KeyboardFrameBeginUserInfoKey]), Rect(0, 568, 320, 40));
    first->resignFirstResponder();
    EXPECT_EQ(bar->superview(), nullptr);
    EXPECT_EQ(Keyboard::rectFromValue(infos.back()[KeyboardFrameEndUserInfoKey]), Rect(0, 568, 320, 40));
}

TEST_F(TextInputFixture, RemovingTheEditingFieldFromTheWindowEndsEditing) {
    ASSERT_TRUE(first->becomeFirstResponder());
    // The fixture still holds a pointer to the field, so its state can be inspected after the
    // window has let go of it.
    first->removeFromSuperview();
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(Responder::currentFirstResponder(), nullptr);
}

TEST_F(TextInputFixture, ADelegateThatWentAwayIsNotCalled) {
    auto gone = std::make_unique<FieldDelegate>(log, "gone");
    first->setDelegate(gone.get());
    // Destroys the delegate without telling the field, which must then report null instead of a
    // dangling pointer. With no delegate to ask, editing may begin.
    gone.reset();
    EXPECT_EQ(first->delegate(), nullptr);
    EXPECT_TRUE(first->becomeFirstResponder());
}

namespace {
class ViewDelegate : public TextViewDelegate {
  public:
    explicit ViewDelegate(Log& log) : log_(log) {}
    bool textViewShouldBeginEditing(TextView&) override { return note("shouldBegin"); }
    void textViewDidBeginEditing(TextView&) override { note("didBegin"); }
    void textViewDidEndEditing(TextView&) override { note("didEnd"); }
    void textViewDidChange(TextView& v) override { note("didChange '" + v.text() + "'"); }
    bool textViewShouldChangeText(TextView&, TextRange r, const std::string& s) override {
        // A chat input: return sends instead of breaking the line.
        if (s == "\n") return note("send");
        return note("change " + std::to_string(r.location) + " '" + s + "'");
    }

  private:
    bool note(const std::string& what) {
        log_.push_back(what);
        return what != "send";
    }
    Log& log_;
};
}  // namespace

TEST_F(TextInputFixture, TextViewSequenceAndTheSendKeyNeedsText) {
    auto view = View::create<TextView>(Rect(10, 100, 200, 40));
    ViewDelegate delegate(log);
    view->setDelegate(&delegate);
    view->setReturnKeyType(ReturnKeyType::Send);
    view->setEnablesReturnKeyAutomatically(true);
    window->addSubview(view);
    window->sendTap({50, 110});
    window->sendKey(Key::Return);  // no text: the key does nothing
    window->sendText("你好");
    window->sendKey(Key::Return);
    window->endEditing(true);
    // A single "send" shows that the first Return, on empty text, never reached the delegate.
    EXPECT_EQ(log,
              (Log{"shouldBegin", "didBegin", "kb:WillChangeFrameNotification", "kb:WillShowNotification",
                   "kb:DidShowNotification", "change 0 '你好'", "didChange '你好'", "send", "didEnd",
                   "kb:WillChangeFrameNotification", "kb:WillHideNotification", "kb:DidHideNotification"}));
    EXPECT_EQ(view->text(), "你好");
}

TEST_F(TextInputFixture, TextViewGrowsItsContentAndKeepsTheEndInView) {
    auto view = View::create<TextView>(Rect(10, 100, 200, 40));
    view->setFont(Font::systemFont(14));
    window->addSubview(view);
    // Height of the empty view, which counts as one line. The font is set beforehand so that both
    // measurements use the same line height.
    Size one = view->sizeThatFits({200, 0});
    ASSERT_TRUE(view->becomeFirstResponder());
    window->sendText("第一行\n第二行\n第三行\n第四行");
    Size four = view->sizeThatFits({200, 0});
    // Subtracting the two heights cancels any fixed padding and leaves the three added lines, give
    // or take 2 points for rounding.
    EXPECT_NEAR(four.height - one.height, 3 * Font::systemFont(14).lineHeight(), 2);
    // The view is 40 high, so this offset puts the end of the content exactly at its lower edge.
    EXPECT_DOUBLE_EQ(view->contentOffset().y, four.height - 40);
    view->setText("");
    EXPECT_DOUBLE_EQ(view->contentOffset().y, 0);
}
