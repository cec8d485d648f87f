#pragma once

#include <functional>

namespace testsupport {

// How long a wait for an event gives it unless told: enough for a loaded two-core machine,
// while a wait whose event comes returns at once.
constexpr int kWaitLimitMs = 60000;

// Runs the Qt event loop until the condition holds or the time is up; answers the condition's
// last value, so a test can ASSERT_TRUE(waitUntil(...)).
bool waitUntil(std::function<bool()> condition, int timeoutMs = kWaitLimitMs);

// Runs the Qt event loop for about this long (lets queued callbacks and replies arrive).
void spinEventLoop(int ms);

}  // namespace testsupport
