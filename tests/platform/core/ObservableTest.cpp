/*
 * Checks that an observable property stores a new value first and then passes the old and new
 * values to its observers. Handlers append what they receive to local lists or counters, and the
 * returned Observation controls how long each one listens.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Observable.h"

using core::Observable;
using core::Observation;

TEST(ObservableTest, TellsOldAndNewAfterStoring) {
    Observable<std::string> classID("1");
    std::vector<std::pair<std::string, std::string>> seen;
    std::string storedWhenTold;
    auto o = classID.observe([&](const std::string& oldValue, const std::string& newValue) {
        seen.emplace_back(oldValue, newValue);
        // Reading the property from inside the handler shows the value is already stored when
        // observers are told.
        storedWhenTold = classID.get();
    });
    classID.set("2");
    classID.set("3");
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"1", "2"}, {"2", "3"}}));
    EXPECT_EQ(storedWhenTold, "3");
}

TEST(ObservableTest, InitialCallGivesTheCurrentValue) {
    Observable<int> count(5);
    std::vector<std::pair<int, int>> seen;
    // The final true asks for a call at registration, with the current value as both old and new:
    // {5, 5}.
    auto o = count.observe([&](int oldValue, int newValue) { seen.emplace_back(oldValue, newValue); }, true);
    count.set(6);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 5}, {5, 6}}));
}

TEST(ObservableTest, CancellingInsideAHandlerAndOutlivingTheProperty) {
    auto count = std::make_unique<Observable<int>>(0);
    int firstCalls = 0, secondCalls = 0;
    Observation second;
    auto first = count->observe([&](int, int) {
        ++firstCalls;
        // Cancels an observer whose turn in this same change has not come, so its count stays 0.
        second.cancel();
    });
    second = count->observe([&](int, int) { ++secondCalls; });
    count->set(1);
    count->set(2);
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(count->observerCount(), 1u);

    count.reset();
    first.cancel();  // the property is gone; cancelling must not touch it
    EXPECT_FALSE(first.active());
}
