#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/BuddyEntry.h"
#include "platform/chat/ChatError.h"
#include "platform/chat/ChatObserver.h"
#include "platform/chat/ChatServerConfig.h"
#include "platform/chat/ObserverList.h"
#include "platform/chat/PushOptions.h"
#include "platform/core/Value.h"

class QObject;

namespace chat {

// The instant-messaging client service as the app sees it: one object reached through
// shared(). Every completion and observer callback runs on the main thread, after the call
// that started it has returned.
class ChatService {
  public:
    using LoginCompletion =
        std::function<void(const core::Value& loginInfo, const std::optional<ChatError>& error)>;
    using ErrorCompletion = std::function<void(const std::optional<ChatError>& error)>;
    using BuddyListCompletion =
        std::function<void(const std::vector<BuddyEntry>& buddies, const std::optional<ChatError>& error)>;
    using PushOptionsCompletion =
        std::function<void(const PushOptions& options, const std::optional<ChatError>& error)>;

    // The installed service; the XMPP service is installed on first use when none was.
    static ChatService& shared();
    // Installs a service (the app at start-up, tests); nullptr removes the current one.
    static void install(std::unique_ptr<ChatService> service);
    // The installed service, or nullptr; never installs one.
    static ChatService* current();

    ChatService();
    virtual ~ChatService();
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    // --- Registration and start-up ---
    // Registers the app: application key "<organisation>#<application>" (else 1001), the
    // push-certificate name and the server. May start the automatic login of a stored account.
    std::optional<ChatError> registerApp(const std::string& appKey, const std::string& apnsCertName,
                                         const ChatServerConfig& server);
    bool isRegistered() const { return registered_; }
    const std::string& appKey() const { return appKey_; }
    const std::string& apnsCertName() const { return apnsCertName_; }
    const ChatServerConfig& serverConfig() const { return server_; }

    // Fetch the buddy list by itself after each login and reconnection.
    void setIsAutoFetchBuddyList(bool enabled) { autoFetchBuddyList_ = enabled; }
    bool isAutoFetchBuddyList() const { return autoFetchBuddyList_; }

    // Hand-offs from the application; a desktop has no push service, so they are only kept.
    void applicationDidFinishLaunching(const core::Value& launchOptions) { launchOptions_ = launchOptions; }
    void registerDeviceToken(const std::string& token) { deviceToken_ = token; }
    void didFailToRegisterForRemoteNotifications(const std::string& error);
    const core::Value& launchOptions() const { return launchOptions_; }
    const std::string& deviceToken() const { return deviceToken_; }

    // --- Account ---
    virtual bool isLoggedIn() const = 0;
    virtual ConnectionState connectionState() const = 0;
    // {"username": the chat account name, ...} while logged in; null otherwise.
    virtual core::Value loginInfo() const = 0;
    // Errors: 1010 while a login is under way, 1011 when logged in, 1012 before registerApp,
    // 1006 for a bad account name, 1003/1004/1005/1008 from the server.
    virtual void asyncLogin(const std::string& username, const std::string& password,
                            LoginCompletion done) = 0;
    // Log the account in again by itself on the next start (the flag is stored).
    virtual void setIsAutoLoginEnabled(bool enabled) = 0;
    virtual bool isAutoLoginEnabled() const = 0;
    // Brings an older local store of the account up to date; true when there was one to bring.
    virtual bool importDataToNewDatabase() = 0;
    // Reads the account's conversations from its local store into memory.
    virtual void loadDataFromDatabase() = 0;
    // The name shown in pushes of this account's messages.
    virtual void setApnsNickname(const std::string& nickname) = 0;
    // Logs off; with unbindDeviceToken the device stops getting this account's pushes.
    virtual void asyncLogoff(bool unbindDeviceToken, ErrorCompletion done) = 0;

    // --- Push options (kept per account) ---
    virtual PushOptions pushOptions() const = 0;
    virtual void asyncFetchPushOptions(PushOptionsCompletion done) = 0;
    virtual void asyncUpdatePushOptions(const PushOptions& options, PushOptionsCompletion done) = 0;

    // --- Buddies ---
    // The list as last fetched.
    virtual std::vector<BuddyEntry> buddyList() const = 0;
    virtual void asyncFetchBuddyList(BuddyListCompletion done) = 0;

    // --- Conversations ---
    // Unread incoming messages over all conversations of the logged-in account.
    virtual unsigned long totalUnreadMessagesCount() const = 0;

    // True while an operation still waits for the server or a completion is still to be
    // delivered (what an automation run waits for before it looks at the screen).
    bool isBusy() const { return *deliveriesPending_ > 0 || hasWorkInFlight(); }

    // --- Observers (held weakly) ---
    void addObserver(const std::weak_ptr<ChatObserver>& observer) { observers_.add(observer); }
    void removeObserver(const ChatObserver* observer) { observers_.remove(observer); }

  protected:
    // Called by registerApp once the key was accepted.
    virtual void didRegister() {}
    // Requests of this service waiting for the server.
    virtual bool hasWorkInFlight() const { return false; }
    // Runs fn on the main thread after the current call; dropped when the service goes away.
    void deliver(std::function<void()> fn) const;
    ObserverList<ChatObserver>& observers() { return observers_; }
    // Log-off with unbinding: this device no longer receives the account's pushes.
    void forgetDeviceToken() { deviceToken_.clear(); }

  private:
    bool registered_ = false;
    std::string appKey_;
    std::string apnsCertName_;
    ChatServerConfig server_;
    bool autoFetchBuddyList_ = false;
    core::Value launchOptions_;
    std::string deviceToken_;
    ObserverList<ChatObserver> observers_;
    std::unique_ptr<QObject> context_;
    // Shared with the queued deliveries, which may run after a service went away (they then
    // do nothing).
    std::shared_ptr<int> deliveriesPending_ = std::make_shared<int>(0);
};

}  // namespace chat
