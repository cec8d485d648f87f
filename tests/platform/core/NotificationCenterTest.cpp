/*
 * Checks how named notifications are registered, delivered and cancelled, above all when the set
 * of observers changes while a post is under way. The tests register handlers, hold each returned
 * Observation as the handle to its registration, post by name, and then compare what ran and in
 * which order. The fixture supplies a center and a list of labels, while the lifetime tests build
 * their own center so they can destroy it before its observations or from inside a handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"

using core::Notification;
using core::NotificationCenter;
using core::Observation;
using core::Value;

namespace {

class NotificationCenterTest : public ::testing::Test {
  protected:
    NotificationCenter center;
    std::vector<std::string> heard;

    // The caller must keep the returned Observation, since dropping it ends the registration. The
    // handler captures the fixture, so it is valid only while the test runs.
    Observation record(const std::string& name, const std::string& who) {
        return center.addObserver(name, [this, who](const Notification&) { heard.push_back(who); });
    }
};

}  // namespace

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderWithPayload) {
    Value seen;
    auto a = record("refresh", "a");
    auto b = center.addObserver("refresh", [&](const Notification& n) {
        heard.push_back("b");
        seen = n.userInfo;
    });
    auto c = record("refresh", "c");
    auto other = record("other", "x");

    Value info = Value::dictionary({{"classID", "9"}});
    center.post("refresh", Value(), info);

    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c"}));
    // Tests identity, not equality: the handler must receive the very object that was posted, not
    // a copy with the same contents.
    EXPECT_TRUE(seen.isSameObject(info));
}

TEST_F(NotificationCenterTest, DestroyingTheObservationStopsDelivery) {
    auto kept = record("n", "kept");
    {
        auto gone = record("n", "gone");
        EXPECT_EQ(center.observerCount("n"), 2u);
    }
    Observation moved = record("n", "moved");
    moved = record("n", "replacement");  // the old one is cancelled by the assignment
    center.post("n");

    EXPECT_EQ(heard, (std::vector<std::string>{"kept", "replacement"}));
    // Counts "kept" and "replacement". The registrations ended by scope exit and by assignment
    // must leave no entries behind.
    EXPECT_EQ(center.observerCount("n"), 2u);
}

// An observer cancelled by an earlier handler in the same post is not called: its owner (here
// the screen holding it) may already be destroyed.
TEST_F(NotificationCenterTest, CancellingDuringDeliveryIsSafe) {
    struct Screen {
        std::vector<std::string>* log;
        Observation observation;
    };
    // The screen owns its own registration, so resetting it cancels that observer and frees the
    // object its handler would read through.
    auto screen = std::make_unique<Screen>(Screen{&heard, {}});
    Observation self;
    auto first = center.addObserver("logout", [&](const Notification&) {
        heard.push_back("first");
        self.cancel();
        screen.reset();
    });
    self = center.addObserver("logout", [&](const Notification&) { heard.push_back("self"); });
    screen->observation = center.addObserver(
        "logout", [s = screen.get()](const Notification&) { s->log->push_back("screen"); });
    auto last = record("logout", "last");

    center.post("logout");
    // The second post runs the cancel and the reset again on handles that are already empty, which
    // must do no harm.
    center.post("logout");

    EXPECT_EQ(heard, (std::vector<std::string>{"first", "last", "first", "last"}));
}

TEST_F(NotificationCenterTest, HandlerCancellingItselfWhileRunning) {
    Observation self;
    int calls = 0;
    std::string captured = "still here";
    // The string is captured by value and lives inside the handler itself. Reading it after the
    // cancel would touch freed memory if cancelling destroyed a running handler at once.
    self = center.addObserver("n", [&calls, &self, captured](const Notification&) {
        self.cancel();
        ++calls;
        EXPECT_EQ(captured, "still here");  // the handler's captures outlive its cancellation
    });
    center.post("n");
    center.post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(self.active());
}

TEST_F(NotificationCenterTest, AddedDuringDeliveryHearsFromTheNextPost) {
    // Holds the late registration beyond the handler that makes it; a local there would cancel it
    // on return.
    std::vector<Observation> added;
    auto adder = center.addObserver("n", [&](const Notification&) {
        heard.push_back("adder");
        if (added.empty()) added.push_back(record("n", "late"));
    });
    center.post("n");
    center.post("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"adder", "adder", "late"}));
}

TEST_F(NotificationCenterTest, RecursivePosts) {
    auto outer = center.addObserver("outer", [&](const Notification&) {
        heard.push_back("outer");
        center.post("inner");
        heard.push_back("outer done");
    });
    auto inner = center.addObserver("inner", [&](const Notification&) {
        heard.push_back("inner");
        // The label count stops the recursion: the first inner call makes it 2 and posts again,
        // the second makes it 3 and stops. Both finish before "outer done" is added.
        if (heard.size() < 3) center.post("inner");
    });
    center.post("outer");
    EXPECT_EQ(heard, (std::vector<std::string>{"outer", "inner", "inner", "outer done"}));
}

TEST(NotificationCenterLifetime, ObservationOutlivingItsCenter) {
    Observation survivor;
    {
        NotificationCenter center;
        survivor = center.addObserver("n", [](const Notification&) {});
    }
    survivor.cancel();
    EXPECT_FALSE(survivor.active());
}

TEST(NotificationCenterLifetime, CenterDestroyedByAHandler) {
    auto center = std::make_unique<NotificationCenter>();
    int later = 0;
    auto first = center->addObserver("n", [&](const Notification&) { center.reset(); });
    auto second = center->addObserver("n", [&](const Notification&) { ++later; });
    center->post("n");
    EXPECT_EQ(later, 1);  // the post in progress finishes
    // Both handles now refer to a center that is gone, so cancelling must cope without it.
    first.cancel();
    second.cancel();
}
