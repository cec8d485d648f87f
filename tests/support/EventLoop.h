#pragma once

#include <functional>

namespace testsupport {

// Runs the Qt event loop until the condition holds or the time is up; answers the condition's
// last value, so a test can ASSERT_TRUE(waitUntil(...)).
bool waitUntil(std::function<bool()> condition, int timeoutMs = 5000);

// Runs the Qt event loop for about this long (lets queued callbacks and replies arrive).
void spinEventLoop(int ms);

}  // namespace testsupport
