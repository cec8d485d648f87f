#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/chat/AttachmentFiles.h"
#include "platform/chat/ChatService.h"
#include "platform/chat/ChatStore.h"
#include "platform/chat/RetryTimer.h"

namespace chat {

// What a chat service keeps on this device, shared by the XMPP service and the in-memory one:
// the logged-in account's store and files, every operation on its conversations and messages,
// sending through an outbox that survives lost connections, arrivals kept once however often
// they come, catching up in batches, and attachment transfers with their states. A subclass
// says how messages and files travel.
class StoredChatService : public ChatService {
  public:
    // Attachments larger than this are not downloaded; nor is more than their sender said they
    // hold (with some room), nor a thumbnail past its own limit.
    static constexpr long long kMaxDownloadBytes = 256LL << 20;
    static constexpr long long kMaxThumbnailBytes = 4LL << 20;
    static long long downloadLimit(long long declaredBytes);

    StoredChatService();
    ~StoredChatService() override;

    unsigned long totalUnreadMessagesCount() const override;
    void loadDataFromDatabase() override;
    Conversation conversationForChatter(const std::string& chatter, bool isGroup) override;
    std::vector<Conversation> conversations() const override;
    std::vector<Conversation> loadAllConversationsFromDatabase() override;
    bool setConversationExt(const std::string& chatter, const core::Value& ext) override;
    bool removeConversation(const std::string& chatter, bool deleteMessages) override;
    bool removeConversations(const std::vector<std::string>& chatters, bool deleteMessages) override;

    std::vector<Message> loadMessages(const std::string& chatter, int count,
                                      long long beforeTimestamp) const override;
    std::optional<Message> latestMessage(const std::string& chatter) const override;
    std::optional<Message> firstMessage(const std::string& chatter) const override;
    std::optional<Message> messageWithId(const std::string& messageId) const override;
    unsigned long unreadMessagesCount(const std::string& chatter) const override;
    bool markAllMessagesAsRead(const std::string& chatter) override;
    bool removeMessage(const std::string& chatter, const std::string& messageId) override;
    bool removeAllMessages(const std::string& chatter) override;
    bool updateMessageExt(const std::string& messageId, const core::Value& ext) override;
    std::optional<Message> insertMessage(Message message) override;

    Message sendMessage(const std::string& to, bool isGroup, MessageBody body,
                        const core::Value& ext) override;
    std::optional<Message> resendMessage(const std::string& messageId) override;

    void asyncFetchAttachment(const std::string& messageId, MessageCompletion done) override;
    void asyncFetchThumbnail(const std::string& messageId, MessageCompletion done) override;

    std::vector<ChatGroup> joinedGroups() const override;
    void asyncLeaveGroup(const std::string& groupId, ErrorCompletion done) override;

    // Where this installation keeps its chat files (each account's store and attachments);
    // <AppHome library>/Chat unless set. Tests run two installations in one process.
    void setStorageFolder(std::string folder) { storageFolder_ = std::move(folder); }
    std::string storageFolder() const;
    std::string storePathFor(const std::string& account) const;

    // A fresh message id.
    static std::string newMessageId();
    static long long nowMilliseconds();

  protected:
    // --- The account's store ---
    // Takes the account's open store, with its file folder beside the account's store file.
    // Outgoing messages an earlier session left unsent are marked failed.
    void useStore(const std::string& account, std::shared_ptr<ChatStore> store);
    void closeStore();
    ChatStore* store() const { return store_.get(); }
    const std::string& storeAccount() const { return storeAccount_; }
    const AttachmentFiles& files() const { return *files_; }

    // --- How messages and files travel (the subclass) ---
    // Whether a message may be put on the wire now.
    virtual bool canTransmit() const = 0;
    // Puts a stored outgoing message on the wire; its attachments are uploaded already. The
    // subclass calls messageTaken once the server has it.
    virtual void transmit(const Message& message) = 0;
    using UploadDone = std::function<void(const std::string& url, const std::optional<ChatError>& error)>;
    virtual void upload(const std::string& path, const std::string& name, const std::string& mimeType,
                        long long length, UploadDone done) = 0;
    using DownloadDone = std::function<void(const std::optional<ChatError>& error)>;
    // More than `maxBytes` fails the download (1019) as soon as it shows.
    virtual void download(const std::string& url, const std::string& destination, long long maxBytes,
                          std::function<void(double progress)> progress, DownloadDone done) = 0;
    // The size of the file at an address as its server announces it (bytes, or -1 when it does
    // not say); a transport that cannot ask never answers.
    virtual void measure(const std::string& /*url*/, std::function<void(long long bytes)> /*done*/) {}
    // Whether an address may be downloaded at all, and whether without being asked (received
    // thumbnails and voice): only from where the server keeps uploads.
    virtual bool mayDownload(const std::string& url) const = 0;
    virtual bool mayDownloadByItself(const std::string& url) const = 0;
    // A group conversation was made for a group not joined yet.
    virtual void groupConversationCreated(const std::string& /*groupId*/) {}
    // Tells the server the account leaves the group's room.
    virtual void leaveRoom(const std::string& groupId) = 0;
    // The account is out of a group (it left, or was sent away: the reason): forgotten, and
    // observers told.
    void forgetGroup(const std::string& groupId, const std::optional<ChatError>& reason);

    // --- What the subclass reports ---
    // Sends what waits in the outbox and is not on the wire in this session.
    void flushOutbox();
    // The server has the message (it acknowledged it): it leaves the outbox, and a single
    // chat's message is delivered; a group's waits for the room to pass it on.
    void messageTaken(const std::string& messageId);
    // The addressee, its server or the room refused the message: failed, whatever comes after.
    void messageRefused(const std::string& messageId, const ChatError& reason);
    // News of an outgoing message (a room passed it on, a session ended without it). Delivered
    // stays delivered; a failed message that turns out delivered is shown so.
    void setDeliveryState(const std::string& messageId, DeliveryState state,
                          const std::optional<ChatError>& error = std::nullopt);
    // The session ended without the server taking what went out in it: those messages fail (to
    // be sent again by hand); those still waiting for a session stay.
    void failOnTheWire(const ChatError& reason);
    // Marks every outgoing message still waiting as failed (no session is to be had).
    void failOutbox(const ChatError& reason);

    // A message that came in, or that this account sent from another device. Kept once: an
    // archive id or message id seen before makes it a repeat (nothing happens, *repeat says
    // so); a message id used by another message gets a fresh one. Starts the downloads it
    // calls for. Answers the stored message, or nothing for a repeat or one not kept.
    // Live: sent to this device; Copy: a copy of what another device of the account sent or
    // got; CatchUp: read from an archive.
    enum class Arrival { Live, Copy, CatchUp };
    std::optional<Message> arrive(Message message, const std::string& archiveId, Arrival arrival,
                                  bool* repeat = nullptr);
    // An arrival could not be kept (storage full): the subclass arranges for it to come again.
    // Observers have been told.
    virtual void arrivalNotKept(const Message& /*message*/, Arrival /*arrival*/) {}
    // The store takes writes again after it could not.
    virtual void storeWorksAgain() {}
    // A write to the store failed (storage full): observers hear it once until a write goes
    // through again, and what waits in memory is tried again later.
    void storeWriteFailed();
    // A write to the store went through: what waits in memory is written now.
    void storeWriteKept();
    // Catching up: arrivals between the two go to observers in batches, each once the
    // subclass has stored it whole (tellCaughtUp), the last at the end; the count of unread
    // messages is told once a batch.
    void beginCatchUp();
    void endCatchUp();
    void tellCaughtUp();
    // The arrivals since the last batch were not kept after all (their writes were undone).
    void forgetCaughtUp();
    bool isCatchingUp() const { return catchingUp_ > 0; }

    // Observers, told after the current call (and not at all once the service is gone).
    void tell(std::function<void(ChatObserver&)> what);
    bool transfersInFlight() const { return !uploading_.empty() || !downloads_.empty(); }

  private:
    struct DownloadWait {
        std::vector<MessageCompletion> completions;
    };

    std::shared_ptr<ChatStore> readableStore() const;
    void startSending(Message message);
    void uploadThenTransmit(Message message);
    void finishUpload(const std::string& messageId, const std::optional<ChatError>& error);
    // known: the message as just stored, read from there otherwise; it is kept up to date with
    // the states the fetch stores.
    void fetch(const std::string& messageId, bool thumbnail, MessageCompletion done,
               Message* known = nullptr);
    // Outgoing messages the store could not keep wait in memory, in the order they were
    // written, until it can: then they are stored and sent, each once.
    bool storeOutgoing(const Message& message);
    void keepUnsaved(Message message);
    void saveUnsaved();
    // What still waits when the store closes is written as failed, if it can be.
    void keepUnsavedAsFailed();
    std::vector<Message> unsavedOf(const std::string& chatter) const;
    // A file sent without its size (by a standard client) learns it from the upload service.
    void measureFile(const Message& message);
    void rememberConversation(const Conversation& conversation);

    std::string storageFolder_;
    mutable std::mutex storeMutex_;
    std::shared_ptr<ChatStore> store_;
    std::string storeAccount_;
    std::unique_ptr<AttachmentFiles> files_;
    std::vector<Conversation> conversations_;
    std::set<std::string> onTheWire_;
    std::set<std::string> refused_;
    std::set<std::string> uploading_;
    // Downloads under way by (message id, thumbnail), with who waits for them.
    std::map<std::pair<std::string, bool>, DownloadWait> downloads_;
    int catchingUp_ = 0;
    bool storeFull_ = false;
    mutable std::mutex unsavedMutex_;
    std::vector<Message> unsaved_;
    RetryTimer storeRetry_;
    std::vector<Message> caughtUp_;
    bool caughtUpUnread_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace chat
