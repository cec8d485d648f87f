#include "platform/chat/MemoryChatService.h"

#include "platform/chat/AccountName.h"

namespace chat {

core::Value MemoryChatService::loginInfo() const {
    if (!isLoggedIn()) return {};
    return core::Value::dictionary({{"username", account_}});
}

void MemoryChatService::asyncLogin(const std::string& username, const std::string& password,
                                   LoginCompletion done) {
    ++loginAttempts_;
    std::optional<ChatError> error;
    if (!isRegistered()) {
        error = ChatError(ChatError::NotRegistered, "The app has not registered with the chat service.");
    } else if (loginUnderway_) {
        error = ChatError(ChatError::LoginInProgress, "A login is already under way.");
    } else if (isLoggedIn()) {
        error = ChatError(ChatError::AlreadyLoggedIn, "An account is logged in already.");
    } else {
        error = AccountName::check(username);
    }
    if (error) {
        deliver([done, error] {
            if (done) done({}, error);
        });
        return;
    }
    if (loginError_) {
        error = loginError_;
    } else if (!accounts_.empty()) {
        auto it = accounts_.find(username);
        if (it == accounts_.end() || it->second != password) {
            error = ChatError(ChatError::ServerRefused, "Wrong account name or password.");
        }
    }
    loginUnderway_ = true;
    deliver([this, username, done, error] {
        loginUnderway_ = false;
        if (!error) {
            account_ = username;
            observers().forEach([](ChatObserver& o) { o.didLoginStateChange(true, std::nullopt); });
        }
        if (done) done(error ? core::Value() : loginInfo(), error);
    });
}

void MemoryChatService::asyncLogoff(bool unbindDeviceToken, ErrorCompletion done) {
    lastLogoffUnbound_ = unbindDeviceToken;
    if (unbindDeviceToken) forgetDeviceToken();
    bool was = isLoggedIn();
    account_.clear();
    if (was) observers().forEach([](ChatObserver& o) { o.didLoginStateChange(false, std::nullopt); });
    deliver([done] {
        if (done) done(std::nullopt);
    });
}

void MemoryChatService::dropSession(const ChatError& reason) {
    if (!isLoggedIn()) return;
    account_.clear();
    observers().forEach([&](ChatObserver& o) { o.didLoginStateChange(false, reason); });
}

std::optional<ChatError> MemoryChatService::notLoggedIn() const {
    if (isLoggedIn()) return std::nullopt;
    return ChatError(ChatError::NotLoggedIn, "No chat account is logged in.");
}

void MemoryChatService::asyncFetchPushOptions(PushOptionsCompletion done) {
    deliver([this, done, error = notLoggedIn()] {
        if (done) done(pushOptions_, error);
    });
}

void MemoryChatService::asyncUpdatePushOptions(const PushOptions& options, PushOptionsCompletion done) {
    auto error = notLoggedIn();
    if (!error) pushOptions_ = options;
    deliver([this, done, error] {
        if (done) done(pushOptions_, error);
    });
}

void MemoryChatService::asyncFetchBuddyList(BuddyListCompletion done) {
    deliver([this, done, error = notLoggedIn()] {
        if (done) done(buddies_, error);
    });
}

}  // namespace chat
