/*
 * Checks that a form panel moves up just far enough to show the field being edited above the
 * keyboard, and returns when that is no longer needed. Two fields share the panel, one near the
 * bottom edge and one high up, and first-responder status passes between them while the clock is
 * stepped past each animation.
 */
#include "src/common/views/KeyboardLift.h"

#include <gtest/gtest.h>

#include "platform/ui/view/Keyboard.h"
#include "src/common/help/ViewFactories.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

class KeyboardLiftTest : public ::testing::Test {
  protected:
    std::shared_ptr<ui::Window> window = viewtest::keyWindow();
    viewtest::ManualClock clock;
    ui::ViewPtr panel = createColorView(window.get(), ui::Color::white(), window->bounds());

    std::shared_ptr<ui::TextField> fieldAt(double y) {
        return createTextField(panel.get(), nullptr, "", ui::KeyboardType::Default, ui::TextAlignment::Left,
                               ui::Rect(10, y, 300, 40), 8);
    }
};

TEST_F(KeyboardLiftTest, AFieldTheKeyboardWouldCoverMovesAboveItAndBack) {
    const double bottom = window->bounds().height();
    // Fields are 40 points high, so this one ends 5 points above the window's bottom edge, where
    // the keyboard covers it.
    auto low = fieldAt(bottom - 45);
    auto high = fieldAt(100);
    // The lift asks this function which field is being edited, so its answer has to follow the
    // first responder.
    KeyboardLift lift(panel, [&]() -> ui::View* { return low->isFirstResponder() ? low.get() : high.get(); });

    ASSERT_TRUE(low->becomeFirstResponder());
    clock.advance(1);
    const ui::Rect keyboard = ui::Keyboard::frame();
    ASSERT_GT(keyboard.height(), 0);
    const ui::Rect shown = low->convertRect(low->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(shown.maxY() + KeyboardLift::kMargin, keyboard.y()) << "just above the keyboard";
    // The panel rises by the overlap plus the margin: the field's unlifted lower edge, bottom - 45
    // + 40 = bottom - 5, plus kMargin, less the keyboard's top.
    EXPECT_DOUBLE_EQ(lift.lifted(), bottom - 5 + KeyboardLift::kMargin - keyboard.y());

    // Moving to a field the keyboard leaves free puts the form back in its place.
    ASSERT_TRUE(high->becomeFirstResponder());
    clock.advance(1);
    EXPECT_EQ(lift.lifted(), 0);
    EXPECT_EQ(panel->frame().y(), 0);

    ASSERT_TRUE(low->becomeFirstResponder());
    clock.advance(1);
    EXPECT_GT(lift.lifted(), 0);
    // Ending the editing hides the keyboard, which has to undo the lift just as changing to the
    // high field did.
    window->endEditing(true);
    clock.advance(1);
    EXPECT_EQ(lift.lifted(), 0);
    EXPECT_EQ(panel->frame().y(), 0);
}

}  // namespace
