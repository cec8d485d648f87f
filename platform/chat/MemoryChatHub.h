#pragma once

#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/chat/ChatError.h"
#include "platform/chat/Message.h"

namespace chat {

class MemoryChatService;

// The server of in-memory chat services: the services made with the same hub reach each other
// as installations on one server do. It keeps an archive per account (its single chats, both
// ways, and receipts) and per group, hands each new entry to the services logged in to whom it
// concerns, and keeps uploaded files (in a temporary folder of its own).
class MemoryChatHub {
  public:
    static constexpr long long kDefaultUploadLimit = 64LL << 20;
    static constexpr const char* kFileScheme = "memory-upload://";

    // One entry of an archive: a message as its sender sent it, or a receipt.
    struct Entry {
        std::string archiveId;
        Message message;          // empty for a receipt
        std::string receiptFor;   // the message id a receipt confirms
        std::string receiptFrom;  // who sent the receipt
        std::string receiptTo;
    };

    void attach(MemoryChatService* service, const std::string& account);
    void detach(MemoryChatService* service);

    // Takes a message from a sender: into the archives (the sender's and the receiver's, or the
    // group's) and on to the services logged in to them, the sender's own other ones included.
    void send(const Message& message);
    void sendReceipt(const std::string& from, const std::string& to, const std::string& messageId);
    // An account's archive ("" before the first entry), or a group's ("group:" + id), after an id.
    std::vector<Entry> entriesAfter(const std::string& archive, const std::string& afterId) const;
    static std::string groupArchive(const std::string& groupId) { return "group:" + groupId; }

    void join(const std::string& groupId, const std::string& account) { members_[groupId].insert(account); }
    void leave(const std::string& groupId, const std::string& account) { members_[groupId].erase(account); }
    // A group the application server keeps: only its members may join, and their services
    // hear of it (as bookmarks tell a server's clients), at once and at each login. Groups
    // nobody keeps stay open to whoever joins.
    void setGroupMembers(const std::string& groupId, const std::set<std::string>& accounts);
    bool mayJoin(const std::string& groupId, const std::string& account) const;
    // The kept groups that list the account.
    std::vector<std::string> groupsOf(const std::string& account) const;

    // Files: an upload answers the address; a download copies to the destination.
    std::optional<std::string> put(const std::string& path, const std::string& name, long long length,
                                   ChatError* error);
    std::optional<ChatError> get(const std::string& url, const std::string& destination,
                                 long long maxBytes) const;
    void setUploadLimit(long long bytes) { uploadLimit_ = bytes; }

  private:
    void append(const std::string& archive, Entry entry, const std::set<std::string>& accounts);

    std::map<MemoryChatService*, std::string> attached_;
    std::map<std::string, std::vector<Entry>> archives_;
    std::map<std::string, std::set<std::string>> members_;
    std::map<std::string, std::set<std::string>> kept_;  // group -> the members the server lists
    long long nextId_ = 0;
    long long uploadLimit_ = kDefaultUploadLimit;
    QTemporaryDir files_;
    std::map<std::string, std::string> uploads_;  // address -> file in files_
};

}  // namespace chat
