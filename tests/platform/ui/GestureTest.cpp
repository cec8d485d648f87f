/*
 * Sends synthetic touches through a Window and checks what tap, long press and pan recognisers
 * make of them. Two logs carry the results: states gets an entry when a recorded action runs, and
 * the view's touches show what still reached the view itself. Time comes from the scheduler's
 * manual clock, so a test decides with advance() how long a finger rests. Touches and advance() do
 * their work before they return, so a check can follow them directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/ui/view/LongPressGestureRecognizer.h"
#include "platform/ui/view/PanGestureRecognizer.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "platform/ui/view/Window.h"

using namespace ui;
using namespace std::chrono_literals;

namespace {

// Logs the touches it gets, to see when a recogniser cancels them.
class TouchView : public View {
  public:
    using View::View;
    std::vector<std::string> touches;
    void touchesBegan(Point) override { touches.push_back("began"); }
    void touchesMoved(Point) override { touches.push_back("moved"); }
    void touchesEnded(Point) override { touches.push_back("ended"); }
    void touchesCancelled() override { touches.push_back("cancelled"); }
};

struct GestureFixture : testing::Test {
    std::shared_ptr<Window> window = View::create<Window>(Rect(0, 0, 320, 480));
    std::shared_ptr<TouchView> view = View::create<TouchView>(Rect(0, 0, 200, 200));
    std::vector<std::string> states;

    // The view sits at the window's origin, so a point such as (50, 50) is the same in both.
    // Touches at points within its 200 x 200 reach it only once it is in the window.
    void SetUp() override {
        core::Scheduler::useManualClock();
        window->addSubview(view);
    }
    // The clock belongs to the Scheduler class and not to the fixture, so without this later tests
    // in the process would stay on the manual clock.
    void TearDown() override { core::Scheduler::useRealClock(); }

    // The name is copied into the action but the fixture is held by pointer, so the action must
    // not run after the test has ended.
    GestureRecognizer::Action record(std::string name) {
        return [this, name](GestureRecognizer& g) {
            // Indexed by the numeric value of the state, so the order here must follow the
            // enumerators of GestureState.
            static const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
            states.push_back(name + ":" + names[int(g.state())]);
        };
    }
};

}  // namespace

TEST_F(GestureFixture, ARecognisedTapCancelsTheViewsTouches) {
    view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(record("tap")));
    window->sendTap({50, 50});
    EXPECT_EQ(states, (std::vector<std::string>{"tap:ended"}));
    EXPECT_EQ(view->touches, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(GestureFixture, TapFailsWhenTheFingerMovesAndThenTheViewGetsItsTouches) {
    view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(record("tap")));
    window->sendTouchBegan({50, 50});
    // 30 points are more than a tap tolerates. Failing runs no action, so states stays empty and
    // the view is not cancelled.
    window->sendTouchMoved({80, 50});
    window->sendTouchEnded({80, 50});
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(view->touches, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(GestureFixture, DoubleTapNeedsTheSecondTapSoonEnough) {
    auto tap = std::make_shared<TapGestureRecognizer>(record("double"));
    tap->setNumberOfTapsRequired(2);
    view->addGestureRecognizer(tap);
    window->sendTap({50, 50});
    core::Scheduler::advance(500ms);
    window->sendTap({50, 50});
    EXPECT_TRUE(states.empty());
    // The late tap counts as the first of a new pair, so a tap 100 ms after it completes the
    // double.
    core::Scheduler::advance(100ms);
    window->sendTap({50, 50});
    EXPECT_EQ(states, (std::vector<std::string>{"double:ended"}));
}

TEST_F(GestureFixture, LongPressBeginsAfterTheMinimumDurationOnTheSchedulersClock) {
    auto press = std::make_shared<LongPressGestureRecognizer>(record("press"));
    auto tap = std::make_shared<TapGestureRecognizer>(record("tap"));
    view->addGestureRecognizer(press);
    view->addGestureRecognizer(tap);
    window->sendTouchBegan({50, 50});
    core::Scheduler::advance(499ms);
    EXPECT_TRUE(states.empty());
    // Reaches 500 ms with the finger still down. The press must begin here: the one move after it
    // reports "changed" and the release "ended".
    core::Scheduler::advance(1ms);
    window->sendTouchMoved({52, 52});
    window->sendTouchEnded({52, 52});
    // The tap does not also fire: the press already holds the touch.
    EXPECT_EQ(states, (std::vector<std::string>{"press:began", "press:changed", "press:ended"}));
    EXPECT_EQ(view->touches, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(GestureFixture, LongPressReleasedEarlyIsATap) {
    view->addGestureRecognizer(std::make_shared<LongPressGestureRecognizer>(record("press")));
    view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(record("tap")));
    window->sendTouchBegan({50, 50});
    core::Scheduler::advance(200ms);
    window->sendTouchEnded({50, 50});
    // Goes well past the minimum duration; a press still waiting after the release would add
    // "press:began".
    core::Scheduler::advance(1s);
    EXPECT_EQ(states, (std::vector<std::string>{"tap:ended"}));
}

TEST_F(GestureFixture, PanReportsTranslationFromTheTouchDownPoint) {
    std::vector<Point> translations;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        translations.push_back(static_cast<PanGestureRecognizer&>(g).translationInView(view.get()));
    });
    view->addGestureRecognizer(pan);
    window->sendTouchBegan({50, 50});
    window->sendTouchMoved({55, 50});  // under the 10-point threshold
    EXPECT_TRUE(translations.empty());
    // Translation counts from the touch down at (50, 50), not from where the threshold was
    // crossed: 70 - 50 = 20 and 60 - 50 = 10.
    window->sendTouchMoved({70, 60});
    // Puts time between the last two moves, which the velocity below needs.
    core::Scheduler::advance(100ms);
    window->sendTouchMoved({90, 60});
    window->sendTouchEnded({90, 60});
    // One call each for began, changed and ended; the short first move made none.
    ASSERT_EQ(translations.size(), 3u);
    EXPECT_DOUBLE_EQ(translations[0].x, 20);
    EXPECT_DOUBLE_EQ(translations[0].y, 10);
    EXPECT_DOUBLE_EQ(translations[2].x, 40);
    EXPECT_EQ(pan->state(), GestureState::Ended);
    EXPECT_DOUBLE_EQ(pan->velocityInView(nullptr).x, 200);  // 20 points in 0.1 s
    pan->setTranslation({0, 0}, view.get());
    EXPECT_DOUBLE_EQ(pan->translationInView(view.get()).x, 0);
}

TEST_F(GestureFixture, ShouldBeginAndSimultaneousHooksDecide) {
    auto outer = std::make_shared<PanGestureRecognizer>(record("outer"));
    auto inner = std::make_shared<PanGestureRecognizer>(record("inner"));
    window->addGestureRecognizer(outer);
    view->addGestureRecognizer(inner);

    // One move of 30 points passes the pan's threshold, so a drag gives "began" and "ended"
    // without a "changed".
    auto drag = [&] {
        states.clear();
        window->sendTouchBegan({50, 50});
        window->sendTouchMoved({80, 50});
        window->sendTouchEnded({80, 50});
    };
    drag();  // the deepest view's recogniser goes first and excludes the other
    EXPECT_EQ(states, (std::vector<std::string>{"inner:began", "inner:ended"}));

    // Only inner has the hook, and its consent is enough for both to run, inner first in each
    // phase.
    inner->shouldRecognizeSimultaneously = [](GestureRecognizer&, GestureRecognizer&) { return true; };
    drag();
    EXPECT_EQ(states, (std::vector<std::string>{"inner:began", "outer:began", "inner:ended", "outer:ended"}));

    inner->shouldBegin = [](GestureRecognizer&) { return false; };
    drag();
    EXPECT_EQ(states, (std::vector<std::string>{"outer:began", "outer:ended"}));
}

TEST_F(GestureFixture, AnActionMayRemoveItsRecogniser) {
    auto tap = std::make_shared<TapGestureRecognizer>();
    std::weak_ptr<GestureRecognizer> weak = tap;
    tap->addTarget([&](GestureRecognizer& g) { view->removeGestureRecognizer(&g); });
    // Moving the pointer leaves the test with only the weak one, so removal inside the action can
    // free the recogniser, which the last check confirms.
    view->addGestureRecognizer(std::move(tap));
    window->sendTap({50, 50});
    EXPECT_TRUE(view->gestureRecognizers().empty());
    EXPECT_TRUE(weak.expired());
}
