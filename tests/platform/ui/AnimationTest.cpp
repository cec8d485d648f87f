/*
 * Checks view animations on a manual clock. animate() sets the final values on the view at once,
 * while Animator works out from the clock what is shown in between and when the completion runs.
 * Time moves only through advance(), so each value can be computed exactly.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/Scheduler.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/View.h"
#include "tests/platform/ui/UiPrinters.h"

using namespace ui;
using namespace std::chrono_literals;

namespace {
struct AnimationFixture : testing::Test {
    void SetUp() override { core::Scheduler::useManualClock(); }
    void TearDown() override {
        // Lets animations still under way finish on manual time, so that none is left over for the
        // next test when the real clock returns.
        core::Scheduler::advance(10s);
        core::Scheduler::useRealClock();
    }
};
}  // namespace

TEST_F(AnimationFixture, FinalValuesAtOnceCompletionAfterTheDuration) {
    auto v = View::create<View>(Rect(0, 0, 100, 100));
    int completions = 0;
    // Adding the flag counts only completions that report finished as true.
    animate(
        0.3, [&] { v->setFrame(Rect(100, 0, 100, 100)); }, [&](bool finished) { completions += finished; });
    EXPECT_EQ(v->frame(), Rect(100, 0, 100, 100));
    EXPECT_EQ(Animator::inFlight(), 1u);
    core::Scheduler::advance(299ms);
    EXPECT_EQ(completions, 0);
    core::Scheduler::advance(1ms);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Animator::inFlight(), 0u);
}

TEST_F(AnimationFixture, PresentationInterpolatesLinearlyAndStopsAtTheEnd) {
    auto v = View::create<View>(Rect(0, 0, 100, 100));
    animate(1.0, 0.5, AnimationOptionCurveLinear, [&] {
        v->setCenter({150, 50});
        v->setAlpha(0);
    });
    EXPECT_DOUBLE_EQ(Animator::presentation(*v).center.x, 50);  // the delay has not passed
    // At 1000 ms the 500 ms delay is over and half of the 1 s duration has passed: x is halfway
    // from 50 to 150, at 100, and alpha halfway from 1 to 0.
    core::Scheduler::advance(1000ms);
    EXPECT_DOUBLE_EQ(Animator::presentation(*v).center.x, 100);
    EXPECT_DOUBLE_EQ(Animator::presentation(*v).alpha, 0.5);
    EXPECT_TRUE(Animator::isAnimating(*v));
    core::Scheduler::advance(500ms);
    EXPECT_DOUBLE_EQ(Animator::presentation(*v).center.x, 150);
    EXPECT_FALSE(Animator::isAnimating(*v));
}

TEST_F(AnimationFixture, BeginFromCurrentStateStartsWhereTheViewIsShown) {
    auto v = View::create<View>(Rect(0, 0, 100, 100));
    animate(1.0, 0, AnimationOptionCurveLinear, [&] { v->setCenter({150, 50}); });
    core::Scheduler::advance(500ms);
    animate(1.0, 0, AnimationOptionCurveLinear | AnimationOptionBeginFromCurrentState, [&] {
        v->setCenter({300, 50});
    });
    // The second animation starts at the 100 shown at this moment, not at the 150 already set.
    // Half its duration later x is (100 + 300) / 2 = 200; from 150 it would be 225.
    EXPECT_DOUBLE_EQ(Animator::presentation(*v).center.x, 100);
    core::Scheduler::advance(500ms);
    EXPECT_DOUBLE_EQ(Animator::presentation(*v).center.x, 200);
}

TEST_F(AnimationFixture, ZeroDurationCompletesOnTheNextSchedulerTurnAndViewsMayDieMeanwhile) {
    bool done = false;
    {
        auto v = View::create<View>(Rect(0, 0, 10, 10));
        animate(
            0, [&] { v->setAlpha(0.5); }, [&](bool) { done = true; });
    }
    EXPECT_FALSE(done);
    // Advancing by nothing still runs what is already due.
    core::Scheduler::advance(0ms);
    EXPECT_TRUE(done);
    // A new view may get the memory of the one that died, and must not inherit its animation.
    auto fresh = View::create<View>(Rect(0, 0, 10, 10));
    EXPECT_FALSE(Animator::isAnimating(*fresh));
}
