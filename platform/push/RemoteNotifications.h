#pragma once

#include <functional>
#include <string>

namespace push {

// Kinds of user notification an app may ask for (combinable).
enum NotificationType : unsigned {
    NotificationTypeNone = 0,
    NotificationTypeBadge = 1 << 0,
    NotificationTypeSound = 1 << 1,
    NotificationTypeAlert = 1 << 2,
};

// The application's side of notifications: registration for remote notifications, the icon
// badge and the scheduled local notifications. A desktop has no push service, so a
// registration normally never yields a token; a platform that has one (or a test) delivers it
// through deliverDeviceToken / deliverRegistrationError. Main thread only.
class RemoteNotifications {
  public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using ErrorHandler = std::function<void(const std::string& error)>;

    static RemoteNotifications& shared();

    // Where the token (or the failure to get one) goes; the application delegate sets both.
    void setHandlers(TokenHandler onToken, ErrorHandler onError);

    // Both forms of registration; they only record what was asked.
    void registerForRemoteNotifications();
    void registerUserNotificationSettings(unsigned types);
    bool isRegistered() const { return registered_; }
    unsigned notificationTypes() const { return types_; }

    void deliverDeviceToken(const std::string& token);
    void deliverRegistrationError(const std::string& error);

    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long badge) { badge_ = badge < 0 ? 0 : badge; }

    // Local notifications: only counted, since nothing here schedules any yet.
    void scheduleLocalNotification() { ++localNotifications_; }
    void cancelAllLocalNotifications() { localNotifications_ = 0; }
    int scheduledLocalNotifications() const { return localNotifications_; }

    // Back to the state of a fresh start (tests).
    void reset();

  private:
    TokenHandler onToken_;
    ErrorHandler onError_;
    bool registered_ = false;
    unsigned types_ = NotificationTypeNone;
    long badge_ = 0;
    int localNotifications_ = 0;
};

}  // namespace push
