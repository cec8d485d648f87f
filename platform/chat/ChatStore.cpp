#include "platform/chat/ChatStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/chat/AccountName.h"
#include "platform/chat/ChatStoreSchema.h"
#include "platform/core/AppHome.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace chat {

namespace {

std::optional<std::string> jsonOrNull(const core::Value& value) {
    if (value.isNull()) return std::nullopt;
    return core::json::write(value);
}

core::Value bodiesToJson(const std::vector<MessageBody>& bodies) {
    auto list = core::Value::array();
    for (const auto& body : bodies) {
        list.append(core::Value::dictionary(
            {{"kind", static_cast<int>(body.kind)},
             {"fields", body.fields.isDictionary() ? body.fields : core::Value::dictionary()}}));
    }
    return list;
}

// A damaged row reads as a message without bodies rather than failing the page.
std::vector<MessageBody> bodiesFromJson(const std::string& text) {
    std::vector<MessageBody> bodies;
    auto list = core::json::parse(text);
    for (const auto& item : list.items()) {
        auto kind = item.get("kind").toInt(0);
        if (kind < 0 || kind > static_cast<int>(BodyKind::Command)) kind = 0;
        auto fields = item.get("fields");
        bodies.push_back(
            {static_cast<BodyKind>(kind), fields.isDictionary() ? fields : core::Value::dictionary()});
    }
    return bodies;
}

core::Value dictionaryFromJson(const SqliteStatement& row, int column) {
    if (row.isNull(column)) return {};
    auto value = core::json::parse(row.text(column));
    return value.isDictionary() ? value : core::Value();
}

std::unique_ptr<SqliteDatabase> openReadable(const std::string& path, std::string* problem) {
    auto db = SqliteDatabase::open(path, problem);
    if (!db) return nullptr;
    if (ChatStoreSchema::versionOf(*db) < 0) {
        *problem = db->lastError();
        return nullptr;
    }
    return db;
}

}  // namespace

std::string ChatStore::pathForAccount(const std::string& account) {
    return core::AppHome::library() + "/Chat/" + AccountName::fileName(account) + ".sqlite";
}

std::unique_ptr<ChatStore> ChatStore::open(const std::string& path, std::optional<ChatError>* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<ChatStore> {
        core::debugLog("chat store " + path + ": " + why);
        if (error) *error = ChatError(ChatError::StoreFailure, "The chat store cannot be opened: " + why);
        return nullptr;
    };
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) core::AppHome::ensureFolder(folder.string());

    std::string problem;
    auto db = openReadable(path, &problem);
    if (!db && std::filesystem::exists(path, ec)) {
        // Not a database: keep the bytes for whoever wants to look, start afresh.
        core::debugLog("chat store " + path + " is damaged (" + problem + "), moved aside");
        std::filesystem::rename(path, path + ".corrupt", ec);
        std::filesystem::remove(path + "-wal", ec);
        std::filesystem::remove(path + "-shm", ec);
        db = openReadable(path, &problem);
    }
    if (!db) return fail(problem);
    db->exec("PRAGMA foreign_keys = ON");
    // The unread counters' triggers must see the delete half of INSERT OR REPLACE.
    db->exec("PRAGMA recursive_triggers = ON");
    // A write-ahead log with normal syncing survives an app crash and costs no disk flush per
    // message (only a power cut may lose the newest writes).
    db->exec("PRAGMA journal_mode = WAL");
    db->exec("PRAGMA synchronous = NORMAL");
    int before = ChatStoreSchema::versionOf(*db);
    if (!ChatStoreSchema::migrate(*db, &problem)) return fail(problem);
    return std::unique_ptr<ChatStore>(new ChatStore(path, std::move(db), before));
}

bool ChatStore::saveConversation(const Conversation& conversation) {
    return db_
        ->prepare(
            "INSERT INTO conversations (peer, is_group, ext) VALUES (?, ?, ?) "
            "ON CONFLICT(peer) DO UPDATE SET is_group = excluded.is_group, ext = excluded.ext")
        .bind(1, conversation.peer)
        .bind(2, conversation.isGroup ? 1LL : 0LL)
        .bindOptional(3, jsonOrNull(conversation.ext))
        .run();
}

std::optional<Conversation> ChatStore::conversation(const std::string& peer) const {
    auto row = db_->prepare("SELECT peer, is_group, ext FROM conversations WHERE peer = ?");
    row.bind(1, peer);
    if (!row.step()) return std::nullopt;
    return Conversation{row.text(0), row.integer(1) != 0, dictionaryFromJson(row, 2)};
}

std::vector<Conversation> ChatStore::conversations() const {
    std::vector<Conversation> list;
    auto row = db_->prepare("SELECT peer, is_group, ext FROM conversations ORDER BY peer");
    while (row.step()) list.push_back({row.text(0), row.integer(1) != 0, dictionaryFromJson(row, 2)});
    return list;
}

bool ChatStore::saveMessage(const Message& m) {
    if (!db_->exec("BEGIN IMMEDIATE")) return false;
    bool ok =
        db_->prepare("INSERT INTO conversations (peer, is_group) VALUES (?, ?) ON CONFLICT(peer) DO NOTHING")
            .bind(1, m.conversation)
            .bind(2, m.isGroup ? 1LL : 0LL)
            .run() &&
        db_->prepare(
               "INSERT OR REPLACE INTO messages (id, conversation, sender, receiver, group_sender, "
               "is_group, direction, body_kind, bodies, ext, timestamp, delivery_state, is_read) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .bind(1, m.messageId)
            .bind(2, m.conversation)
            .bind(3, m.from)
            .bind(4, m.to)
            .bind(5, m.groupSender)
            .bind(6, m.isGroup ? 1LL : 0LL)
            .bind(7, static_cast<long long>(m.direction))
            .bind(8, static_cast<long long>(m.bodies.empty() ? BodyKind::None : m.bodies.front().kind))
            .bind(9, core::json::write(bodiesToJson(m.bodies)))
            .bindOptional(10, jsonOrNull(m.ext))
            .bind(11, m.timestamp)
            .bind(12, static_cast<long long>(m.deliveryState))
            .bind(13, m.isRead ? 1LL : 0LL)
            .run();
    db_->exec(ok ? "COMMIT" : "ROLLBACK");
    return ok;
}

std::vector<Message> ChatStore::messages(const std::string& peer, long long beforeTimestamp,
                                         int limit) const {
    auto row = db_->prepare(
        "SELECT id, conversation, sender, receiver, group_sender, is_group, direction, bodies, ext, "
        "timestamp, "
        "delivery_state, is_read FROM messages WHERE conversation = ? AND timestamp < ? "
        "ORDER BY timestamp DESC, rowid DESC LIMIT ?");
    row.bind(1, peer).bind(2, beforeTimestamp).bind(3, static_cast<long long>(limit));
    std::vector<Message> page;
    while (row.step()) {
        Message m;
        m.messageId = row.text(0);
        m.conversation = row.text(1);
        m.from = row.text(2);
        m.to = row.text(3);
        m.groupSender = row.text(4);
        m.isGroup = row.integer(5) != 0;
        m.direction = row.integer(6) == 0 ? Direction::Outgoing : Direction::Incoming;
        m.bodies = bodiesFromJson(row.text(7));
        m.ext = dictionaryFromJson(row, 8);
        m.timestamp = row.integer(9);
        auto state = row.integer(10);
        m.deliveryState =
            state >= 0 && state <= 3 ? static_cast<DeliveryState>(state) : DeliveryState::Failed;
        m.isRead = row.integer(11) != 0;
        page.push_back(std::move(m));
    }
    return {page.rbegin(), page.rend()};
}

bool ChatStore::markAllRead(const std::string& peer) {
    return db_->prepare("UPDATE messages SET is_read = 1 WHERE conversation = ? AND is_read = 0")
        .bind(1, peer)
        .run();
}

unsigned long ChatStore::unreadCount(const std::string& peer) const {
    auto row = db_->prepare("SELECT count FROM unread_counts WHERE conversation = ?");
    row.bind(1, peer);
    return row.step() ? static_cast<unsigned long>(std::max(0LL, row.integer(0))) : 0;
}

unsigned long ChatStore::totalUnreadCount() const {
    auto row = db_->prepare("SELECT count FROM unread_total");
    return row.step() ? static_cast<unsigned long>(std::max(0LL, row.integer(0))) : 0;
}

}  // namespace chat
