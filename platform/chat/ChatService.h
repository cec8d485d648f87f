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
#include "platform/chat/Conversation.h"
#include "platform/chat/Message.h"
#include "platform/chat/ObserverList.h"
#include "platform/chat/PushOptions.h"
#include "platform/core/Value.h"

class QObject;

namespace chat {

// The instant-messaging client service as the app sees it: one object reached through
// shared(). Every completion and observer callback runs on the main thread, after the call
// that started it has returned. Calls are made on the main thread, except the reads of the
// local store marked "any thread" (a screen may page its history on a queue of its own).
//
// The local store is what the screens read: conversations and messages stay there across
// starts, the service keeps it up to date with the server (what arrives, what was sent from
// other devices, what arrived while this device was away) and sends what the app writes.
// Voice recording and playback, and movie export, belong to the media layer; the service
// carries their files. Voice calls will come as an interface of their own beside this one.
class ChatService {
  public:
    using LoginCompletion =
        std::function<void(const core::Value& loginInfo, const std::optional<ChatError>& error)>;
    using ErrorCompletion = std::function<void(const std::optional<ChatError>& error)>;
    using BuddyListCompletion =
        std::function<void(const std::vector<BuddyEntry>& buddies, const std::optional<ChatError>& error)>;
    using PushOptionsCompletion =
        std::function<void(const PushOptions& options, const std::optional<ChatError>& error)>;
    using MessageCompletion =
        std::function<void(const Message& message, const std::optional<ChatError>& error)>;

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
    // Unread incoming messages over all conversations of the logged-in account (any thread).
    virtual unsigned long totalUnreadMessagesCount() const = 0;
    // The conversation with a chat account or a group, created and kept when absent. A group's
    // is joined (its room entered) when it was not yet.
    virtual Conversation conversationForChatter(const std::string& chatter, bool isGroup) = 0;
    // The conversations read by loadDataFromDatabase and those made since.
    virtual std::vector<Conversation> conversations() const = 0;
    // Every conversation of the local store, the one with the newest message first; those
    // without messages come last.
    virtual std::vector<Conversation> loadAllConversationsFromDatabase() = 0;
    // Replaces a conversation's own extension dictionary (kept on this device only).
    virtual bool setConversationExt(const std::string& chatter, const core::Value& ext) = 0;
    // Removes conversations, with their messages when asked (otherwise the messages stay and
    // come back with the conversation). False when one could not be removed.
    virtual bool removeConversation(const std::string& chatter, bool deleteMessages) = 0;
    virtual bool removeConversations(const std::vector<std::string>& chatters, bool deleteMessages) = 0;

    // --- Messages of a conversation (reads: any thread) ---
    // Up to `count` of the conversation's newest messages older than `beforeTimestamp`
    // (milliseconds since 1970), oldest first.
    virtual std::vector<Message> loadMessages(const std::string& chatter, int count,
                                              long long beforeTimestamp) const = 0;
    virtual std::optional<Message> latestMessage(const std::string& chatter) const = 0;
    // The conversation's oldest stored message.
    virtual std::optional<Message> firstMessage(const std::string& chatter) const = 0;
    virtual std::optional<Message> messageWithId(const std::string& messageId) const = 0;
    virtual unsigned long unreadMessagesCount(const std::string& chatter) const = 0;
    virtual bool markAllMessagesAsRead(const std::string& chatter) = 0;
    // The user has seen the conversation's newest message (it shows, and the window is the
    // active one): a single chat tells the peer so once, with one chat marker for the newest
    // message that asked for markers, not one a message. Calling it again changes nothing
    // until a newer one has come. A service without markers does nothing.
    virtual void markConversationDisplayed(const std::string& /*chatter*/) {}
    virtual bool removeMessage(const std::string& chatter, const std::string& messageId) = 0;
    virtual bool removeAllMessages(const std::string& chatter) = 0;
    // Saves a changed extension dictionary of a stored message on this device (the played mark
    // of a voice message); what was sent stays as it was.
    virtual bool updateMessageExt(const std::string& messageId, const core::Value& ext) = 0;
    // Stores a message of this device's own making without sending it (a call record); a
    // message without an id gets one. Answers the stored message, or nothing on failure.
    virtual std::optional<Message> insertMessage(Message message) = 0;

    // --- Sending ---
    // Sends one body to a chat account or a group with an extension dictionary (null: none).
    // Answers at once with the stored message: a new id, this device's time, delivery state
    // 1 (sending, also while there is no connection or an attachment uploads). The outcome
    // comes to observers' didSendMessage: delivered (2) once the server has it, failed (3) with
    // the reason. Never refused here: a message that cannot be sent ends failed.
    virtual Message sendMessage(const std::string& to, bool isGroup, MessageBody body,
                                const core::Value& ext) = 0;
    // Sends a failed (or never confirmed) message again, with the extension it carries; the
    // same id, so a recipient that had it already keeps one copy. Answers the message as it is
    // now (state 1), or nothing for an unknown id.
    virtual std::optional<Message> resendMessage(const std::string& messageId) = 0;

    // --- Attachments ---
    // Downloads the message's attachment (its first body's) or its thumbnail; the completion
    // gets the message with the local path filled in, or the error. Observers hear of the
    // change through didMessageAttachmentsStatusChanged. Received thumbnails and voice
    // recordings are fetched by the service itself as they arrive.
    virtual void asyncFetchAttachment(const std::string& messageId, MessageCompletion done) = 0;
    virtual void asyncFetchThumbnail(const std::string& messageId, MessageCompletion done) = 0;

    // --- Groups ---
    // The groups the account has joined (kept across starts).
    virtual std::vector<ChatGroup> joinedGroups() const = 0;
    virtual void asyncJoinGroup(const std::string& groupId, ErrorCompletion done) = 0;
    virtual void asyncLeaveGroup(const std::string& groupId, ErrorCompletion done) = 0;

    // True while an operation still waits for the server or a completion is still to be
    // delivered (what an automation run waits for before it looks at the screen).
    bool isBusy() const { return !busyWith().empty(); }
    // What it is busy with, in a few words for a test's message; empty when idle.
    std::string busyWith() const {
        return *deliveriesPending_ > 0 ? "completions to deliver" : workInFlight();
    }

    // --- Observers (held weakly) ---
    void addObserver(const std::weak_ptr<ChatObserver>& observer) { observers_.add(observer); }
    void removeObserver(const ChatObserver* observer) { observers_.remove(observer); }

  protected:
    // Called by registerApp once the key was accepted.
    virtual void didRegister() {}
    // Requests of this service waiting for the server, named; empty when there are none.
    virtual std::string workInFlight() const { return {}; }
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
