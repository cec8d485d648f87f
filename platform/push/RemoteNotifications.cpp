/*
 * Records what the app registered for and passes tokens and errors on to its handlers. A delivery
 * before registration, or without a handler set, is dropped and not kept for later.
 */
#include "platform/push/RemoteNotifications.h"

namespace push {

RemoteNotifications& RemoteNotifications::shared() {
    static RemoteNotifications instance;
    return instance;
}

void RemoteNotifications::setHandlers(TokenHandler onToken, ErrorHandler onError) {
    onToken_ = std::move(onToken);
    onError_ = std::move(onError);
}

void RemoteNotifications::registerForRemoteNotifications() {
    registered_ = true;
}

void RemoteNotifications::registerUserNotificationSettings(unsigned types) {
    types_ = types;
}

void RemoteNotifications::deliverDeviceToken(const std::string& token) {
    // A token only means something for an app that asked for one.
    if (registered_ && onToken_) onToken_(token);
}

void RemoteNotifications::deliverRegistrationError(const std::string& error) {
    if (registered_ && onError_) onError_(error);
}

// Assigning a fresh object puts every member back to its default, the handlers included.
void RemoteNotifications::reset() {
    *this = RemoteNotifications();
}

}  // namespace push
