/*
 * Signs the sample parent in before each test and waits for a condition while stepping the manual
 * clock.
 */
#include "tests/src/posts/PostsScreenFixture.h"

#include "platform/net/HttpClient.h"
#include "src/account/AccountLoginViewController.h"
#include "src/common/controllers/userInfoManager.h"
#include "tests/support/EventLoop.h"

void PostsScreenFixture::SetUp() {
    ScreenFixture::SetUp();
    AccountLoginViewController::registerScreen();
    userInfoManager::shared().logIn(postsamples::parent());
}

bool PostsScreenFixture::settle(const std::function<bool()>& done) {
    return testsupport::waitUntil([&] {
        // Each poll moves the clock one millisecond, so that timers on the manual clock can fire
        // while the test waits.
        core::Scheduler::advance(core::Scheduler::Millis(1));
        return done();
    });
}

// The count is cumulative within a test: a second request is awaited with 2, not 1.
bool PostsScreenFixture::settleRequests(const std::string& acttype, std::size_t count) {
    return settle(
        [&] { return requestsOf(acttype).size() >= count && net::HttpClient::shared().inFlight() == 0; });
}
