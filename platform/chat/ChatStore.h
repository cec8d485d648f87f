#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/ChatError.h"
#include "platform/chat/Conversation.h"
#include "platform/chat/Message.h"
#include "platform/chat/SqliteDatabase.h"

namespace chat {

// The local store of one chat account: its conversations and messages in one SQLite file.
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

    // Adds the conversation or replaces its group flag and extension.
    bool saveConversation(const Conversation& conversation);
    std::optional<Conversation> conversation(const std::string& peer) const;
    std::vector<Conversation> conversations() const;

    // Adds the message or replaces the one with its id; its conversation is created when
    // missing.
    bool saveMessage(const Message& message);
    // Up to `limit` messages of the conversation older than `beforeTimestamp`, oldest first.
    std::vector<Message> messages(const std::string& peer, long long beforeTimestamp, int limit) const;
    bool markAllRead(const std::string& peer);

    // Unread incoming messages, kept up to date by the file itself as messages are written,
    // re-saved, marked read or deleted: reading one costs the same at any number of messages.
    unsigned long unreadCount(const std::string& peer) const;
    unsigned long totalUnreadCount() const;

  private:
    ChatStore(std::string path, std::unique_ptr<SqliteDatabase> db, int openedAtVersion)
        : path_(std::move(path)), db_(std::move(db)), openedAtVersion_(openedAtVersion) {}

    std::string path_;
    std::unique_ptr<SqliteDatabase> db_;
    int openedAtVersion_;
};

}  // namespace chat
