/*
 * Plays the server for in-memory chat services: messages and receipts are filed in archives per
 * account or group, and the attached services concerned are told. Entries are stored before
 * services are told, so one that was detached can read them later with entriesAfter. Group
 * membership is kept apart from attachment: members_ decides who hears a group's messages, kept_
 * who may join. Uploads are copied into a temporary folder and found again by the address that put
 * returned.
 */
#include "platform/chat/MemoryChatHub.h"

#include <filesystem>

#include "platform/chat/MemoryChatService.h"
#include "platform/core/AppHome.h"

namespace chat {

void MemoryChatHub::attach(MemoryChatService* service, const std::string& account) {
    attached_[service] = account;
}

void MemoryChatHub::detach(MemoryChatService* service) {
    attached_.erase(service);
}

void MemoryChatHub::append(const std::string& archive, Entry entry, const std::set<std::string>& accounts) {
    archives_[archive].push_back(entry);
    // A snapshot: a service may log off while being told.
    auto attached = attached_;
    for (const auto& [service, account] : attached) {
        if (accounts.count(account)) service->hubEntry(archive, entry);
    }
}

void MemoryChatHub::send(const Message& message) {
    Entry entry;
    entry.archiveId = "mem-" + std::to_string(++nextId_);
    entry.message = message;
    if (message.isGroup) {
        // Those who joined hear it, not those listed in kept_: a listed account that hasn't joined
        // isn't told.
        append(groupArchive(message.to), entry, members_[message.to]);
        return;
    }
    // One entry in two archives under one id, as a server archives a chat for both sides.
    archives_[message.from].push_back(entry);
    if (message.to != message.from) archives_[message.to].push_back(entry);
    auto attached = attached_;
    for (const auto& [service, account] : attached) {
        // One branch per service, so a message to oneself reaches each of the account's services
        // once.
        if (account == message.to)
            service->hubEntry(message.to, entry);
        else if (account == message.from)
            service->hubEntry(message.from, entry);
    }
}

void MemoryChatHub::sendReceipt(const std::string& from, const std::string& to,
                                const std::string& messageId) {
    Entry entry;
    entry.archiveId = "mem-" + std::to_string(++nextId_);
    entry.receiptFor = messageId;
    entry.receiptFrom = from;
    entry.receiptTo = to;
    // Filed only for the receiver of the receipt, who is not told apart from its other
    // installations.
    append(to, entry, {to});
}

std::vector<MemoryChatHub::Entry> MemoryChatHub::entriesAfter(const std::string& archive,
                                                              const std::string& afterId) const {
    auto it = archives_.find(archive);
    if (it == archives_.end()) return {};
    const auto& entries = it->second;
    auto from = entries.begin();
    if (!afterId.empty()) {
        auto at = std::find_if(entries.begin(), entries.end(),
                               [&](const Entry& e) { return e.archiveId == afterId; });
        // An id the archive doesn't hold leaves the start at the beginning, so the whole archive
        // is returned, as for an empty id. With mem-2, mem-5 and mem-9 filed, mem-5 gives only
        // mem-9.
        if (at != entries.end()) from = at + 1;
    }
    return {from, entries.end()};
}

void MemoryChatHub::setGroupMembers(const std::string& groupId, const std::set<std::string>& accounts) {
    // The old list is compared with the new: going from {a, b} to {b, c} revokes a, grants c and
    // tells b nothing. A granted account is not added to members_ here; its service joins when it
    // acts on groupGranted.
    auto before = kept_[groupId];
    kept_[groupId] = accounts;
    auto attached = attached_;
    for (const auto& [service, account] : attached) {
        if (accounts.count(account) && !before.count(account)) {
            service->groupGranted(groupId);
        } else if (!accounts.count(account) && before.count(account)) {
            members_[groupId].erase(account);
            service->groupRevoked(groupId);
        }
    }
    // Also takes out accounts with no attached service, which the loop above can't reach.
    for (const auto& account : before) {
        if (!accounts.count(account)) members_[groupId].erase(account);
    }
}

bool MemoryChatHub::mayJoin(const std::string& groupId, const std::string& account) const {
    auto kept = kept_.find(groupId);
    // A group missing from kept_ is open; one kept with an empty list admits nobody.
    return kept == kept_.end() || kept->second.count(account) > 0;
}

std::vector<std::string> MemoryChatHub::groupsOf(const std::string& account) const {
    std::vector<std::string> groups;
    for (const auto& [group, accounts] : kept_) {
        if (accounts.count(account)) groups.push_back(group);
    }
    return groups;
}

std::optional<std::string> MemoryChatHub::put(const std::string& path, const std::string& name,
                                              long long length, ChatError* error) {
    if (length > uploadLimit_) {
        *error = ChatError(ChatError::AttachmentTooLarge, "The file is larger than the server takes (" +
                                                              std::to_string(uploadLimit_) + " bytes).");
        return std::nullopt;
    }
    auto url = std::string(kFileScheme) + std::to_string(++nextId_) + "/" + name;
    // With id 7 and name a.png, the address ends in 7/a.png and the stored file is named 7, so
    // equal names don't collide.
    auto stored = files_.path().toStdString() + "/" + std::to_string(nextId_);
    std::error_code ec;
    if (!std::filesystem::copy_file(path, stored, ec)) {
        *error = ChatError(ChatError::TransferFailed, "The upload failed: " + ec.message());
        return std::nullopt;
    }
    uploads_[url] = stored;
    return url;
}

std::optional<ChatError> MemoryChatHub::get(const std::string& url, const std::string& destination,
                                            long long maxBytes) const {
    auto it = uploads_.find(url);
    if (it == uploads_.end())
        return ChatError(ChatError::TransferFailed, "The server has no such file (404).");
    std::error_code ec;
    // On failure file_size gives the largest unsigned value, which becomes -1 here; that passes a
    // limit of zero or more, and the copy below reports the error.
    if (static_cast<long long>(std::filesystem::file_size(it->second, ec)) > maxBytes)
        return ChatError(ChatError::AttachmentTooLarge, "The attachment is larger than it said.");
    core::AppHome::ensureFolder(std::filesystem::path(destination).parent_path().string());
    std::filesystem::copy_file(it->second, destination, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec) return ChatError(ChatError::TransferFailed, "The download failed: " + ec.message());
    return std::nullopt;
}

}  // namespace chat
