/*
 * Checks a button's touch events, highlighting, values per state and layout. Touches go in through
 * the window, which finds the view they belong to, and the fixture logs each control event by
 * name, so a test compares the whole sequence. Gesture recognisers on ancestors compete for the
 * same taps, and whether the button is enabled decides who gets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"

using namespace ui;

namespace {

// A window with one 100 x 40 button at (50, 50) that logs its events by name.
struct ButtonFixture : testing::Test {
    std::shared_ptr<Window> window = View::create<Window>(Rect(0, 0, 320, 480));
    std::shared_ptr<Button> button = View::create<Button>(Rect(50, 50, 100, 40));
    std::vector<std::string> events;

    void SetUp() override {
        window->addSubview(button);
        const std::pair<unsigned, const char*> names[] = {{ControlEventTouchDown, "down"},
                                                          {ControlEventTouchDragEnter, "enter"},
                                                          {ControlEventTouchDragExit, "exit"},
                                                          {ControlEventTouchUpInside, "up-inside"},
                                                          {ControlEventTouchUpOutside, "up-outside"},
                                                          {ControlEventTouchCancel, "cancel"}};
        // Each handler keeps its own copy of the name, since the table ends with SetUp.
        for (auto [event, name] : names)
            button->addTarget(event, [this, name = std::string(name)](Button&) { events.push_back(name); });
    }
};

// The touch always starts at (100, 70), inside the button; moves follow in order, and up is where
// the finger lifts.
struct TouchCase {
    const char* what;
    std::vector<Point> moves;
    Point up;
    std::vector<std::string> expected;
};

class ButtonTouches : public ButtonFixture, public testing::WithParamInterface<TouchCase> {};

}  // namespace

// Inside means the bounds grown by 70 points on each side: (-20..220, -20..160) in the window.
TEST_P(ButtonTouches, FollowTheExpandedBoundsRule) {
    const TouchCase& c = GetParam();
    window->sendTouchBegan({100, 70});
    for (Point p : c.moves) window->sendTouchMoved(p);
    window->sendTouchEnded(c.up);
    EXPECT_EQ(events, c.expected) << c.what;
    // However the touch ended, no highlight may stay behind.
    EXPECT_FALSE(button->isHighlighted());
}

// The button's right edge is at x = 150, so the grown area ends at 220. Points 155 and 219 lie
// within it and cause no exit, whereas (300, 300) lies outside in both directions. Coming back
// gives an enter before the finger lifts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonTouches,
    testing::Values(
        TouchCase{"tap", {}, {100, 70}, {"down", "up-inside"}},
        TouchCase{"up just outside the bounds still counts", {{155, 70}}, {155, 70}, {"down", "up-inside"}},
        TouchCase{"up 69 points past the edge", {{219, 70}}, {219, 70}, {"down", "up-inside"}},
        TouchCase{"dragged far away", {{300, 300}}, {300, 300}, {"down", "exit", "up-outside"}},
        TouchCase{
            "away and back", {{300, 300}, {100, 70}}, {100, 70}, {"down", "exit", "enter", "up-inside"}}));

TEST_F(ButtonFixture, HighlightsWhileTheFingerIsInsideOnly) {
    window->sendTouchBegan({100, 70});
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouchMoved({300, 300});
    EXPECT_FALSE(button->isHighlighted());
    // A cancelled touch ends with "cancel" alone; no up event follows.
    window->sendTouchCancelled();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "cancel"}));
}

TEST_F(ButtonFixture, DisabledButtonSendsNothingAndPassesTheTouchOn) {
    int superTaps = 0;
    auto holder = View::create<View>(Rect(0, 0, 320, 200));
    holder->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++superTaps; }));
    window->addSubview(holder);
    // Moves the button from the window into the holder. The holder starts at the window's origin,
    // so the button stays where it was and (100, 70) hits both.
    holder->addSubview(button);
    button->setEnabled(false);
    window->sendTap({100, 70});
    EXPECT_TRUE(events.empty());
    // A disabled control does not hold on to the tap: the ancestor's recogniser gets it.
    EXPECT_EQ(superTaps, 1);
}

TEST_F(ButtonFixture, AnAncestorsSingleTapDoesNotStealTheButtonsTap) {
    int superTaps = 0;
    // The recogniser sits on the window, so it covers the button's area as well as the rest.
    window->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++superTaps; }));
    window->sendTap({100, 70});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_EQ(superTaps, 0);
    window->sendTap({10, 300});  // elsewhere the recogniser works
    EXPECT_EQ(superTaps, 1);
}

TEST_F(ButtonFixture, PerStateValuesFallBackAsOnThePhone) {
    button->setTitle("normal");
    button->setTitle("selected", ControlStateSelected);
    // Only the colour is set for the highlighted state, so title and colour have to fall back
    // independently of each other.
    button->setTitleColor(Color::red(), ControlStateHighlighted);
    EXPECT_EQ(button->currentTitle(), "normal");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "selected");
    button->setHighlighted(true);  // selected + highlighted has no title of its own
    EXPECT_EQ(button->currentTitle(), "selected");
    button->setSelected(false);
    // Highlighted alone has no title either, so the normal one is used, while the red set for this
    // state applies.
    EXPECT_EQ(button->currentTitle(), "normal");
    EXPECT_EQ(button->currentTitleColor(), Color::red());
    EXPECT_EQ(button->titleLabel().textColor(), Color::red());
    button->setHighlighted(false);
    EXPECT_EQ(button->currentTitleColor(), Color::whiteColor());  // a custom button's default
    button->setEnabled(false);
    // Nothing was set for the disabled state, so it shows the normal title.
    EXPECT_EQ(button->currentTitle(), "normal");
    EXPECT_EQ(button->automationText(), "normal");
}

TEST_F(ButtonFixture, ImageAndTitleSitSideBySideAndInsetsMoveThem) {
    button->setImage(Image::solidColor(Color::blue(), {20, 20}));
    button->setTitle("OK");
    // Frames are computed during layout, so each change of image, title or insets needs one before
    // they are read.
    button->layoutIfNeeded();
    // Frames are relative to the button, 100 wide and 40 high: its centre is at x = 50, y = 20.
    // Both are copies, so they still hold the old places after the insets change.
    Rect image = button->imageView().frame();
    Rect title = button->titleLabel().frame();
    EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
    EXPECT_NEAR((image.minX() + title.maxX()) / 2, 50, 0.5);  // the group is centred
    EXPECT_DOUBLE_EQ(image.midY(), 20);

    // The common idiom for an image right of its title.
    button->setTitleEdgeInsets({0, -image.width(), 0, image.width()});
    button->setImageEdgeInsets({0, title.width(), 0, -title.width()});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->titleLabel().frame().minX(), image.minX());
    EXPECT_DOUBLE_EQ(button->imageView().frame().minX(), image.minX() + title.width());

    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    // The insets of the previous step must be cleared, or they would add to the content inset.
    // Aligned left, the group then starts at that inset, x = 10, with the image first.
    button->setTitleEdgeInsets({});
    button->setImageEdgeInsets({});
    button->setContentEdgeInsets({0, 10, 0, 0});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView().frame().minX(), 10);
}
