/*
 * Checks when the push layer passes tokens and errors on to the app's handlers, and how it stores
 * notification types and the badge number. The deliver calls stand for the platform's answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/push/RemoteNotifications.h"

namespace {

TEST(RemoteNotificationsTest, TokenReachesTheAppOnlyAfterItRegistered) {
    push::RemoteNotifications push;
    std::vector<std::string> tokens, errors;
    push.setHandlers([&](const std::string& t) { tokens.push_back(t); },
                     [&](const std::string& e) { errors.push_back(e); });
    // The handlers are set already, so it is the missing registration that holds these back. The
    // later comparisons show that they are dropped, not kept for delivery after registering.
    push.deliverDeviceToken("early");
    push.deliverRegistrationError("early");
    EXPECT_TRUE(tokens.empty());
    EXPECT_TRUE(errors.empty());

    push.registerForRemoteNotifications();
    push.registerUserNotificationSettings(push::NotificationTypeBadge | push::NotificationTypeSound |
                                          push::NotificationTypeAlert);
    push.deliverDeviceToken("token");
    push.deliverRegistrationError("no push service");
    EXPECT_EQ(tokens, std::vector<std::string>{"token"});
    EXPECT_EQ(errors, std::vector<std::string>{"no push service"});
    // The three types are separate bits that combine to 7.
    EXPECT_EQ(push.notificationTypes(), 7u);
}

TEST(RemoteNotificationsTest, BadgeNeverGoesBelowZero) {
    push::RemoteNotifications push;
    push.setApplicationIconBadgeNumber(-3);
    EXPECT_EQ(push.applicationIconBadgeNumber(), 0);
    push.setApplicationIconBadgeNumber(5);
    EXPECT_EQ(push.applicationIconBadgeNumber(), 5);
}

}  // namespace
