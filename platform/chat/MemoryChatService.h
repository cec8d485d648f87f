#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/MemoryChatHub.h"
#include "platform/chat/StoredChatService.h"

namespace chat {

// A chat service in memory, for tests: logins succeed or fail as scripted, the buddy list is
// whatever the test sets, and services made on one hub chat with each other as installations
// on one server do (messages of every kind, receipts, other devices, groups, what arrived while
// logged out, uploads with the server's size limit). Each account's store lives in memory as
// long as the service. Completions still arrive later on the main thread, as from a server.
class MemoryChatService : public StoredChatService {
  public:
    // A service with a hub of its own, or on another service's hub (a second installation).
    explicit MemoryChatService(std::shared_ptr<MemoryChatHub> hub = std::make_shared<MemoryChatHub>());
    ~MemoryChatService() override;
    const std::shared_ptr<MemoryChatHub>& hub() const { return hub_; }

    // --- Scripting ---
    // Known accounts: a login with another password fails with 1005. With none, any login
    // succeeds unless an error is scripted.
    void addAccount(const std::string& username, const std::string& password) {
        accounts_[username] = password;
    }
    // Every following login fails with this error (nothing: back to normal).
    void setLoginError(std::optional<ChatError> error) { loginError_ = std::move(error); }
    // The total the tab bar shows, whatever the store holds (nothing: the store's).
    void setUnreadCount(std::optional<unsigned long> count) { unreadCount_ = count; }
    void setBuddies(std::vector<BuddyEntry> buddies) { buddies_ = std::move(buddies); }
    // Ends the session as the server would (logged in elsewhere, refused): observers are told.
    void dropSession(const ChatError& reason);
    // Takes the connection away and gives it back (messages sent meanwhile wait).
    void setConnected(bool connected);

    // --- What the app did ---
    int loginAttempts() const { return loginAttempts_; }
    const std::string& apnsNickname() const { return pushOptions_.nickname; }
    bool lastLogoffUnboundDeviceToken() const { return lastLogoffUnbound_; }
    int loadDataCalls() const { return loadDataCalls_; }

    // --- ChatService ---
    bool isLoggedIn() const override { return !account_.empty(); }
    ConnectionState connectionState() const override {
        return isLoggedIn() && connected_ ? ConnectionState::Connected : ConnectionState::Disconnected;
    }
    core::Value loginInfo() const override;
    void asyncLogin(const std::string& username, const std::string& password, LoginCompletion done) override;
    void setIsAutoLoginEnabled(bool enabled) override { autoLogin_ = enabled; }
    bool isAutoLoginEnabled() const override { return autoLogin_; }
    bool importDataToNewDatabase() override { return false; }
    void loadDataFromDatabase() override;
    void setApnsNickname(const std::string& nickname) override { pushOptions_.nickname = nickname; }
    void asyncLogoff(bool unbindDeviceToken, ErrorCompletion done) override;
    PushOptions pushOptions() const override { return pushOptions_; }
    void asyncFetchPushOptions(PushOptionsCompletion done) override;
    void asyncUpdatePushOptions(const PushOptions& options, PushOptionsCompletion done) override;
    std::vector<BuddyEntry> buddyList() const override { return buddies_; }
    void asyncFetchBuddyList(BuddyListCompletion done) override;
    unsigned long totalUnreadMessagesCount() const override;
    void asyncJoinGroup(const std::string& groupId, ErrorCompletion done) override;

  protected:
    bool canTransmit() const override { return isLoggedIn() && connected_; }
    void transmit(const Message& message) override;
    void upload(const std::string& path, const std::string& name, const std::string& mimeType,
                long long length, UploadDone done) override;
    void download(const std::string& url, const std::string& destination, long long maxBytes,
                  std::function<void(double)> progress, DownloadDone done) override;
    bool mayDownload(const std::string& url) const override;
    bool mayDownloadByItself(const std::string& url) const override { return mayDownload(url); }
    void groupConversationCreated(const std::string& groupId) override { asyncJoinGroup(groupId, nullptr); }
    void leaveRoom(const std::string& groupId) override { hub_->leave(groupId, account_); }

  private:
    friend class MemoryChatHub;
    // An archive entry the hub hands on (later, on the main thread).
    void hubEntry(const std::string& archive, const MemoryChatHub::Entry& entry);
    // The hub's news of a kept group listing this account, or no longer listing it.
    void groupGranted(const std::string& groupId);
    void groupRevoked(const std::string& groupId);
    // Joins the group in the hub and catches it up (the account may be in it).
    void enterGroup(const std::string& groupId);
    // Every group of the account, the hub's and those this device knows, at a login.
    void enterEveryGroup();
    void take(const std::string& archive, const MemoryChatHub::Entry& entry, Arrival arrival);
    void catchUp(const std::string& archive);
    std::optional<ChatError> notLoggedIn() const;

    std::shared_ptr<MemoryChatHub> hub_;
    std::map<std::string, std::shared_ptr<ChatStore>> stores_;
    std::map<std::string, std::string> accounts_;
    std::optional<ChatError> loginError_;
    std::string account_;
    bool connected_ = true;
    bool loginUnderway_ = false;
    bool autoLogin_ = false;
    int loginAttempts_ = 0;
    int loadDataCalls_ = 0;
    bool lastLogoffUnbound_ = false;
    std::optional<unsigned long> unreadCount_;
    std::vector<BuddyEntry> buddies_;
    PushOptions pushOptions_;
};

}  // namespace chat
