#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/ChatError.h"
#include "platform/chat/Conversation.h"
#include "platform/chat/Message.h"
#include "platform/chat/SqliteDatabase.h"

namespace chat {

// The local store of one chat account: its conversations and messages in one SQLite file
// (":memory:" keeps it in memory). Reads may come from any thread; writes come from one.
class ChatStore {
  public:
    // <AppHome library>/Chat/<account as a file name>.sqlite
    static std::string pathForAccount(const std::string& account);

    // Opens the file, creating it and bringing its schema up to date. A file that is not a
    // database is moved aside to <path>.corrupt and a new one started; a file from a newer
    // version is left alone and the open fails (1009, with the reason).
    static std::unique_ptr<ChatStore> open(const std::string& path, std::optional<ChatError>* error);

    const std::string& path() const { return path_; }
    // The schema version the file had before this open: 0 when it was new.
    int openedAtVersion() const { return openedAtVersion_; }

    // Runs `work` as one transaction (much faster for many writes); rolled back when it
    // answers false. Answers whether it was committed.
    bool inTransaction(const std::function<bool()>& work);
    // Whether a transaction is open now (none is between the store's own calls, even after a
    // write failed).
    bool isInTransaction() const;

    // --- Conversations ---
    // Adds the conversation or replaces its group flag and extension; shows it again if it was
    // removed without its messages.
    bool saveConversation(const Conversation& conversation);
    std::optional<Conversation> conversation(const std::string& peer) const;
    // The shown conversations by peer.
    std::vector<Conversation> conversations() const;
    // The shown conversations, the one with the newest message first, those without any last.
    std::vector<Conversation> conversationsByLatest() const;
    // Hides the conversation and keeps its messages (a new message shows it again).
    bool hideConversation(const std::string& peer);
    // Removes the conversation with its messages.
    bool removeConversation(const std::string& peer);

    // --- Messages ---
    // Adds the message or updates the one with its id (keeping its archive id and outbox
    // mark); its conversation is created, or shown again, when needed.
    bool saveMessage(const Message& message);
    std::optional<Message> message(const std::string& messageId) const;
    // Up to `limit` messages of the conversation older than `beforeTimestamp`, oldest first.
    std::vector<Message> messages(const std::string& peer, long long beforeTimestamp, int limit) const;
    std::optional<Message> latestMessage(const std::string& peer) const;
    std::optional<Message> firstMessage(const std::string& peer) const;
    bool removeMessage(const std::string& messageId);
    bool removeMessages(const std::string& peer);
    bool markAllRead(const std::string& peer);
    bool setDeliveryState(const std::string& messageId, DeliveryState state);
    bool setExt(const std::string& messageId, const core::Value& ext);

    // --- Keeping up with the server ---
    // Outgoing messages the server has not taken yet, oldest first.
    std::vector<Message> outbox() const;
    bool setInOutbox(const std::string& messageId, bool inOutbox);
    // The server archive's id of a stored message, and whether one is stored under it.
    bool setArchiveId(const std::string& messageId, const std::string& archiveId);
    bool hasArchiveId(const std::string& archiveId) const;
    // How far an archive (the account's own: "", a room: its address) has been read.
    std::string syncPoint(const std::string& archive) const;
    bool setSyncPoint(const std::string& archive, const std::string& lastId);

    // --- Read marks of a single chat (chat markers) ---
    struct ReadMarks {
        // The peer's newest message that asked for markers, by the id its sender gave it.
        std::string newestMarkable;
        // The last of them this account said it has seen.
        std::string displayed;
        // The newest of this account's messages the peer said it has seen.
        std::string peerDisplayed;
    };
    ReadMarks readMarks(const std::string& peer) const;
    bool setNewestMarkable(const std::string& peer, const std::string& messageId);
    bool setDisplayed(const std::string& peer, const std::string& messageId);
    bool setPeerDisplayed(const std::string& peer, const std::string& messageId);

    // --- Groups ---
    bool saveGroup(const ChatGroup& group);
    bool removeGroup(const std::string& groupId);
    std::vector<ChatGroup> groups() const;

    // Unread incoming messages, kept up to date by the file itself as messages are written,
    // re-saved, marked read or deleted: reading one costs the same at any number of messages.
    unsigned long unreadCount(const std::string& peer) const;
    unsigned long totalUnreadCount() const;

    // Lets go of the pages the file keeps in memory (after a burst of writes).
    void releaseMemory();

  private:
    ChatStore(std::string path, std::unique_ptr<SqliteDatabase> db, int openedAtVersion)
        : path_(std::move(path)), db_(std::move(db)), openedAtVersion_(openedAtVersion) {}

    std::vector<Conversation> selectConversations(const std::string& order) const;
    // One read mark of a conversation the store holds; false when it holds none.
    bool setReadMark(const char* column, const std::string& peer, const std::string& messageId);
    std::vector<Message> selectMessages(const std::string& where, const std::string& order,
                                        const std::function<void(SqliteStatement&)>& bind) const;

    std::string path_;
    std::unique_ptr<SqliteDatabase> db_;
    int openedAtVersion_;
};

}  // namespace chat
