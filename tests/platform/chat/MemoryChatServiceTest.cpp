// What the in-memory service adds for tests of screens.
#include <gtest/gtest.h>

#include "platform/chat/MemoryChatService.h"
#include "tests/platform/chat/ChatTestHelpers.h"

namespace {

using chat::ChatError;
using chat::MemoryChatService;

// Each test gets a fresh service registered with an empty config. The observer is attached before
// the login, so it also sees the first change of the login state.
class MemoryChatServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(service.registerApp("parents#parentsapp", "pstore", {}));
        service.addObserver(observer);
    }
    MemoryChatService service;
    std::shared_ptr<chattest::RecordingObserver> observer = std::make_shared<chattest::RecordingObserver>();
};

// Two failing rounds show that the scripted error stays set after it is used once. The count of 3
// is those two plus the login that succeeds, so failed attempts count too.
TEST_F(MemoryChatServiceTest, ScriptedErrorFailsEveryLoginUntilCleared) {
    service.setLoginError(ChatError(ChatError::ServerTimeout, "timed out"));
    for (int i = 0; i < 2; ++i) {
        auto outcome = chattest::loginAndWait(service, "zel1", "any");
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, ChatError::ServerTimeout);
    }
    service.setLoginError(std::nullopt);
    EXPECT_FALSE(chattest::loginAndWait(service, "zel1", "any").error) << "no accounts: any login succeeds";
    EXPECT_EQ(service.loginAttempts(), 3);
}

// The values are set before the login on purpose: the 120 stays hidden behind a 0 until an account
// is logged in.
TEST_F(MemoryChatServiceTest, UnreadCountAndBuddiesAreWhatTheTestSets) {
    service.setUnreadCount(120);
    service.setBuddies({{"zel2", "小红", chat::BuddyEntry::Subscription::Both, false}});
    EXPECT_EQ(service.totalUnreadMessagesCount(), 0u) << "nobody logged in";
    ASSERT_FALSE(chattest::loginAndWait(service, "zel1", "any").error);
    EXPECT_EQ(service.totalUnreadMessagesCount(), 120u);
    EXPECT_TRUE(chattest::hasBuddy(service.buddyList(), "zel2"));
}

// The list must hold exactly one true from the login and one false from the drop, so a repeated
// notification fails the test as well.
TEST_F(MemoryChatServiceTest, DroppedSessionTellsObserversWhy) {
    ASSERT_FALSE(chattest::loginAndWait(service, "zel1", "any").error);
    service.dropSession(ChatError(ChatError::SessionEnded, "logged in elsewhere"));
    EXPECT_FALSE(service.isLoggedIn());
    EXPECT_EQ(observer->loginStates, (std::vector<bool>{true, false}));
    ASSERT_TRUE(observer->lastReason);
    EXPECT_EQ(observer->lastReason->code, ChatError::SessionEnded);
}

// The true given to the logoff is the flag that the last line reads back.
TEST_F(MemoryChatServiceTest, RecordsWhatTheAppHandedOver) {
    ASSERT_FALSE(chattest::loginAndWait(service, "zel1", "any").error);
    service.setApnsNickname("小明");
    service.loadDataFromDatabase();
    EXPECT_EQ(service.apnsNickname(), "小明");
    EXPECT_EQ(service.loadDataCalls(), 1);
    EXPECT_FALSE(service.importDataToNewDatabase());
    ASSERT_FALSE(chattest::logoffAndWait(service, true));
    EXPECT_TRUE(service.lastLogoffUnboundDeviceToken());
}

}  // namespace
