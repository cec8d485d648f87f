/*
 * Holds the one process-wide chat service and the base behaviour its implementations share: the
 * registration and the queued delivery of callbacks. registerApp keeps the key, certificate name
 * and server before it calls didRegister, so an implementation can already read them there.
 * deliver counts each callback until it starts, and isBusy reads that count.
 */
#include "platform/chat/ChatService.h"

#include <QMetaObject>
#include <QObject>

#include "platform/chat/XmppChatService.h"
#include "platform/core/Log.h"

namespace chat {

namespace {

std::unique_ptr<ChatService>& installed() {
    static std::unique_ptr<ChatService> service;
    return service;
}

// Exactly one '#' with text on both sides: "org#app" passes, while "#app", "org#" and "a#b#c"
// fail.
bool validAppKey(const std::string& key) {
    auto hash = key.find('#');
    return hash != std::string::npos && hash > 0 && hash + 1 < key.size() &&
           key.find('#', hash + 1) == std::string::npos;
}

}  // namespace

ChatService& ChatService::shared() {
    auto& service = installed();
    if (!service) service = std::make_unique<XmppChatService>();
    return *service;
}

ChatService* ChatService::current() {
    return installed().get();
}

void ChatService::install(std::unique_ptr<ChatService> service) {
    // The old service goes after the new one is in place, so its teardown sees the new one.
    auto old = std::move(installed());
    installed() = std::move(service);
    old.reset();
}

ChatService::ChatService() : context_(std::make_unique<QObject>()) {}

ChatService::~ChatService() = default;

std::optional<ChatError> ChatService::registerApp(const std::string& appKey, const std::string& apnsCertName,
                                                  const ChatServerConfig& server) {
    // A refused key leaves an earlier registration as it was.
    if (!validAppKey(appKey)) {
        return ChatError(ChatError::InvalidAppKey,
                         "The application key must be an organisation and an application joined by '#'.");
    }
    appKey_ = appKey;
    apnsCertName_ = apnsCertName;
    server_ = server;
    registered_ = true;
    didRegister();
    return std::nullopt;
}

void ChatService::didFailToRegisterForRemoteNotifications(const std::string& error) {
    deviceToken_.clear();
    core::debugLog("chat: no push token: " + error);
}

void ChatService::deliver(std::function<void()> fn) const {
    // The count is a plain int, so deliver must be called on the thread that runs the deliveries.
    ++*deliveriesPending_;
    QMetaObject::invokeMethod(
        context_.get(),
        [pending = deliveriesPending_, fn = std::move(fn)] {
            // Lowered before fn runs, so a callback that asks isBusy does not count itself.
            --*pending;
            fn();
        },
        Qt::QueuedConnection);
}

}  // namespace chat
