#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/ChatService.h"

namespace chat {

// A chat service in memory, for tests of screens: logins succeed or fail as scripted, the
// unread count and the buddy list are whatever the test sets. Completions still arrive later
// on the main thread, as from a server.
class MemoryChatService : public ChatService {
  public:
    // --- Scripting ---
    // Known accounts: a login with another password fails with 1005. With none, any login
    // succeeds unless an error is scripted.
    void addAccount(const std::string& username, const std::string& password) {
        accounts_[username] = password;
    }
    // Every following login fails with this error (nothing: back to normal).
    void setLoginError(std::optional<ChatError> error) { loginError_ = std::move(error); }
    void setUnreadCount(unsigned long count) { unreadCount_ = count; }
    void setBuddies(std::vector<BuddyEntry> buddies) { buddies_ = std::move(buddies); }
    // Ends the session as the server would (logged in elsewhere, refused): observers are told.
    void dropSession(const ChatError& reason);

    // --- What the app did ---
    int loginAttempts() const { return loginAttempts_; }
    const std::string& apnsNickname() const { return pushOptions_.nickname; }
    bool lastLogoffUnboundDeviceToken() const { return lastLogoffUnbound_; }
    int loadDataCalls() const { return loadDataCalls_; }

    // --- ChatService ---
    bool isLoggedIn() const override { return !account_.empty(); }
    ConnectionState connectionState() const override {
        return isLoggedIn() ? ConnectionState::Connected : ConnectionState::Disconnected;
    }
    core::Value loginInfo() const override;
    void asyncLogin(const std::string& username, const std::string& password, LoginCompletion done) override;
    void setIsAutoLoginEnabled(bool enabled) override { autoLogin_ = enabled; }
    bool isAutoLoginEnabled() const override { return autoLogin_; }
    bool importDataToNewDatabase() override { return false; }
    void loadDataFromDatabase() override { ++loadDataCalls_; }
    void setApnsNickname(const std::string& nickname) override { pushOptions_.nickname = nickname; }
    void asyncLogoff(bool unbindDeviceToken, ErrorCompletion done) override;
    PushOptions pushOptions() const override { return pushOptions_; }
    void asyncFetchPushOptions(PushOptionsCompletion done) override;
    void asyncUpdatePushOptions(const PushOptions& options, PushOptionsCompletion done) override;
    std::vector<BuddyEntry> buddyList() const override { return buddies_; }
    void asyncFetchBuddyList(BuddyListCompletion done) override;
    unsigned long totalUnreadMessagesCount() const override { return isLoggedIn() ? unreadCount_ : 0; }

  private:
    std::optional<ChatError> notLoggedIn() const;

    std::map<std::string, std::string> accounts_;
    std::optional<ChatError> loginError_;
    std::string account_;
    bool loginUnderway_ = false;
    bool autoLogin_ = false;
    int loginAttempts_ = 0;
    int loadDataCalls_ = 0;
    bool lastLogoffUnbound_ = false;
    unsigned long unreadCount_ = 0;
    std::vector<BuddyEntry> buddies_;
    PushOptions pushOptions_;
};

}  // namespace chat
