/*
 * Keeps one account's conversations, messages, joined groups, archive positions and read marks in
 * an SQLite file. open sets up the connection and migrates the schema before a ChatStore exists,
 * so the other methods can rely on the tables. Saving a message also creates its conversation or
 * brings a hidden one back, while hiding leaves the messages in place. The outbox flag and the
 * archive id are not part of a message save: they have setters of their own, which need the stored
 * row.
 */
#include "platform/chat/ChatStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/chat/AccountName.h"
#include "platform/chat/ChatStoreSchema.h"
#include "platform/chat/MessageBodyCodec.h"
#include "platform/core/AppHome.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace chat {

namespace {

// A null value becomes SQL NULL and not the JSON text "null", so binding it clears the column.
std::optional<std::string> jsonOrNull(const core::Value& value) {
    if (value.isNull()) return std::nullopt;
    return core::json::write(value);
}

// An extension that is absent, damaged or not a dictionary reads as null, so one bad value does
// not cost the caller the row.
core::Value dictionaryFromJson(const SqliteStatement& row, int column) {
    if (row.isNull(column)) return {};
    auto value = core::json::parse(row.text(column));
    return value.isDictionary() ? value : core::Value();
}

// SQLite can open a file that is no database without complaint, because it looks at the contents
// only when first asked for something. Reading the schema version forces that look here. problem
// must point to a string, as it is written without a check.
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
    // A bare file name has no parent folder, so there is nothing to create. The result is not
    // tested here: without the folder, the opening below fails and reports the reason.
    if (!folder.empty()) core::AppHome::ensureFolder(folder.string());

    std::string problem;
    auto db = openReadable(path, &problem);
    if (!db && std::filesystem::exists(path, ec)) {
        // Not a database: keep the bytes for whoever wants to look, start afresh.
        core::debugLog("chat store " + path + " is damaged (" + problem + "), moved aside");
        // On POSIX systems the rename replaces an earlier .corrupt file, so one damaged copy is
        // kept at most. The error_code overloads are used because the others throw.
        std::filesystem::rename(path, path + ".corrupt", ec);
        // The log and shared-memory files belong to the database just moved. They must be gone
        // before the new file is opened, or SQLite could take the old log for the new database's
        // own.
        std::filesystem::remove(path + "-wal", ec);
        std::filesystem::remove(path + "-shm", ec);
        db = openReadable(path, &problem);
    }
    if (!db) return fail(problem);
    // SQLite keeps this setting per connection and not in the file, so it is made at each opening.
    // It has no effect inside a transaction, which is why it stands before the migration.
    db->exec("PRAGMA foreign_keys = ON");
    // The unread counters' triggers must see the delete half of INSERT OR REPLACE.
    db->exec("PRAGMA recursive_triggers = ON");
    // A write-ahead log with normal syncing survives an app crash and costs no disk flush per
    // message (only a power cut may lose the newest writes).
    db->exec("PRAGMA journal_mode = WAL");
    db->exec("PRAGMA synchronous = NORMAL");
    // Taken before migrate changes it; afterwards the file no longer tells which version it came
    // from.
    int before = ChatStoreSchema::versionOf(*db);
    if (!ChatStoreSchema::migrate(*db, &problem)) return fail(problem);
    return std::unique_ptr<ChatStore>(new ChatStore(path, std::move(db), before));
}

bool ChatStore::inTransaction(const std::function<bool()>& work) {
    // Savepoints nest: a write inside the batch may use one of its own.
    return db_->savepoint("batch", work);
}

bool ChatStore::isInTransaction() const {
    return db_->inTransaction();
}

// Writes the whole record: an existing row gets the new group flag and extension, and a null
// extension clears the stored one. It also makes a hidden conversation visible again.
bool ChatStore::saveConversation(const Conversation& conversation) {
    return db_
        ->prepare(
            "INSERT INTO conversations (peer, is_group, ext) VALUES (?, ?, ?) "
            "ON CONFLICT(peer) DO UPDATE SET is_group = excluded.is_group, ext = excluded.ext, hidden = 0")
        .bind(1, conversation.peer)
        .bind(2, conversation.isGroup ? 1LL : 0LL)
        .bindOptional(3, jsonOrNull(conversation.ext))
        .run();
}

// A hidden conversation reads as absent although its row and messages are still there.
std::optional<Conversation> ChatStore::conversation(const std::string& peer) const {
    auto row = db_->prepare("SELECT peer, is_group, ext FROM conversations WHERE peer = ? AND hidden = 0");
    row.bind(1, peer);
    if (!row.step()) return std::nullopt;
    return Conversation{row.text(0), row.integer(1) != 0, dictionaryFromJson(row, 2)};
}

// The order becomes part of the SQL text, so it must be a fixed clause, as in both callers, and
// never a value from outside. It may name latest, the newest message's timestamp, which is NULL
// for a conversation without messages.
std::vector<Conversation> ChatStore::selectConversations(const std::string& order) const {
    std::vector<Conversation> list;
    auto row = db_->prepare(
        "SELECT peer, is_group, ext, (SELECT max(timestamp) FROM messages WHERE conversation = peer) AS "
        "latest "
        "FROM conversations WHERE hidden = 0 ORDER BY " +
        order);
    while (row.step()) list.push_back({row.text(0), row.integer(1) != 0, dictionaryFromJson(row, 2)});
    return list;
}

std::vector<Conversation> ChatStore::conversations() const {
    return selectConversations("peer");
}

std::vector<Conversation> ChatStore::conversationsByLatest() const {
    // "latest IS NULL" is 0 for a conversation with messages and 1 for an empty one, so the empty
    // ones go last: 100, NULL and 200 come out as 200, 100, NULL. The peer name settles ties,
    // which keeps the order stable between calls.
    return selectConversations("latest IS NULL, latest DESC, peer");
}

bool ChatStore::hideConversation(const std::string& peer) {
    return db_->prepare("UPDATE conversations SET hidden = 1 WHERE peer = ?").bind(1, peer).run();
}

bool ChatStore::removeConversation(const std::string& peer) {
    return db_->prepare("DELETE FROM conversations WHERE peer = ?").bind(1, peer).run();
}

bool ChatStore::saveMessage(const Message& m) {
    // The conversation row goes first, and the message is not tried when that fails. For a visible
    // conversation the first statement changes nothing, because its WHERE admits hidden rows only;
    // the group flag and extension there stay as they were. A message id already stored is updated
    // in place, which keeps its rowid and so its position among messages of the same timestamp.
    return db_->savepoint("save_message", [&] {
        return db_->prepare(
                      "INSERT INTO conversations (peer, is_group) VALUES (?, ?) "
                      "ON CONFLICT(peer) DO UPDATE SET hidden = 0 WHERE hidden = 1")
                   .bind(1, m.conversation)
                   .bind(2, m.isGroup ? 1LL : 0LL)
                   .run() &&
               db_->prepare(
                      "INSERT INTO messages (id, conversation, sender, receiver, group_sender, "
                      "is_group, direction, body_kind, bodies, ext, timestamp, delivery_state, is_read) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                      "ON CONFLICT(id) DO UPDATE SET conversation = excluded.conversation, sender = "
                      "excluded.sender, "
                      "receiver = excluded.receiver, group_sender = excluded.group_sender, is_group = "
                      "excluded.is_group, "
                      "direction = excluded.direction, body_kind = excluded.body_kind, bodies = "
                      "excluded.bodies, "
                      "ext = excluded.ext, timestamp = excluded.timestamp, delivery_state = "
                      "excluded.delivery_state, "
                      "is_read = excluded.is_read")
                   .bind(1, m.messageId)
                   .bind(2, m.conversation)
                   .bind(3, m.from)
                   .bind(4, m.to)
                   .bind(5, m.groupSender)
                   .bind(6, m.isGroup ? 1LL : 0LL)
                   .bind(7, static_cast<long long>(m.direction))
                   .bind(8, static_cast<long long>(m.kind()))
                   .bind(9, core::json::write(MessageBodyCodec::toValue(m.bodies)))
                   .bindOptional(10, jsonOrNull(m.ext))
                   .bind(11, m.timestamp)
                   .bind(12, static_cast<long long>(m.deliveryState))
                   .bind(13, m.isRead ? 1LL : 0LL)
                   .run();
    });
}

// Both where and order go into the SQL as text, so they must be fixed clauses with values left as
// placeholders. Placeholders count from left to right, those of where before those of order. The
// column numbers in the loop follow the SELECT list and have to change with it.
std::vector<Message> ChatStore::selectMessages(const std::string& where, const std::string& order,
                                               const std::function<void(SqliteStatement&)>& bind) const {
    auto row = db_->prepare(
        "SELECT id, conversation, sender, receiver, group_sender, is_group, direction, bodies, ext, "
        "timestamp, delivery_state, is_read FROM messages WHERE " +
        where + " ORDER BY " + order);
    bind(row);
    std::vector<Message> list;
    while (row.step()) {
        Message m;
        m.messageId = row.text(0);
        m.conversation = row.text(1);
        m.from = row.text(2);
        m.to = row.text(3);
        m.groupSender = row.text(4);
        m.isGroup = row.integer(5) != 0;
        // Outgoing is stored as 0 and anything else reads as incoming; markAllRead names the
        // incoming value 1 in its SQL.
        m.direction = row.integer(6) == 0 ? Direction::Outgoing : Direction::Incoming;
        // A damaged row reads as a message without bodies rather than failing the page.
        m.bodies = MessageBodyCodec::fromValue(core::json::parse(row.text(7)));
        m.ext = dictionaryFromJson(row, 8);
        m.timestamp = row.integer(9);
        auto state = row.integer(10);
        // The number is checked before the cast, so the enum never holds a value outside 0 to 3. A
        // stored 7, for example, reads as Failed.
        m.deliveryState =
            state >= 0 && state <= 3 ? static_cast<DeliveryState>(state) : DeliveryState::Failed;
        m.isRead = row.integer(11) != 0;
        list.push_back(std::move(m));
    }
    return list;
}

std::optional<Message> ChatStore::message(const std::string& messageId) const {
    auto list = selectMessages("id = ?", "rowid", [&](SqliteStatement& s) { s.bind(1, messageId); });
    if (list.empty()) return std::nullopt;
    return std::move(list.front());
}

std::vector<Message> ChatStore::messages(const std::string& peer, long long beforeTimestamp,
                                         int limit) const {
    // Taken newest first so that LIMIT keeps the messages nearest the bound. With timestamps 10,
    // 20, 30 and 40, a bound of 40 and a limit of 2, the query gives 30, 20. The bound itself is
    // excluded. A limit of 0 gives an empty page, and SQLite takes a negative one as no limit.
    auto page = selectMessages(
        "conversation = ? AND timestamp < ?", "timestamp DESC, rowid DESC LIMIT ?", [&](SqliteStatement& s) {
            s.bind(1, peer).bind(2, beforeTimestamp).bind(3, static_cast<long long>(limit));
        });
    // Turned round to oldest first, so the example becomes 20, 30.
    return {page.rbegin(), page.rend()};
}

std::optional<Message> ChatStore::latestMessage(const std::string& peer) const {
    // Of messages with the same timestamp, the one inserted last counts as the latest;
    // firstMessage takes the one inserted first.
    auto list = selectMessages("conversation = ?", "timestamp DESC, rowid DESC LIMIT 1",
                               [&](SqliteStatement& s) { s.bind(1, peer); });
    if (list.empty()) return std::nullopt;
    return std::move(list.front());
}

std::optional<Message> ChatStore::firstMessage(const std::string& peer) const {
    auto list = selectMessages("conversation = ?", "timestamp, rowid LIMIT 1",
                               [&](SqliteStatement& s) { s.bind(1, peer); });
    if (list.empty()) return std::nullopt;
    return std::move(list.front());
}

bool ChatStore::removeMessage(const std::string& messageId) {
    return db_->prepare("DELETE FROM messages WHERE id = ?").bind(1, messageId).run();
}

bool ChatStore::removeMessages(const std::string& peer) {
    return db_->prepare("DELETE FROM messages WHERE conversation = ?").bind(1, peer).run();
}

bool ChatStore::markAllRead(const std::string& peer) {
    // Only incoming messages are ever unread; naming the direction lets the unread index find
    // them, so a long conversation is not walked row by row each time it is opened.
    return db_
        ->prepare("UPDATE messages SET is_read = 1 WHERE conversation = ? AND is_read = 0 AND direction = 1")
        .bind(1, peer)
        .run();
}

bool ChatStore::setDeliveryState(const std::string& messageId, DeliveryState state) {
    return db_->prepare("UPDATE messages SET delivery_state = ? WHERE id = ?")
        .bind(1, static_cast<long long>(state))
        .bind(2, messageId)
        .run();
}

// Replaces the whole dictionary and merges nothing; null removes it.
bool ChatStore::setExt(const std::string& messageId, const core::Value& ext) {
    return db_->prepare("UPDATE messages SET ext = ? WHERE id = ?")
        .bindOptional(1, jsonOrNull(ext))
        .bind(2, messageId)
        .run();
}

// Oldest first, so a caller that sends them in this order keeps the order in which they were
// written. The clause has no placeholders, hence the empty binder.
std::vector<Message> ChatStore::outbox() const {
    return selectMessages("outbox = 1", "timestamp, rowid", [](SqliteStatement&) {});
}

// The flag is separate from the delivery state, and neither setter touches the other's column. A
// caller that needs both changed together wraps the calls in inTransaction.
bool ChatStore::setInOutbox(const std::string& messageId, bool inOutbox) {
    return db_->prepare("UPDATE messages SET outbox = ? WHERE id = ?")
        .bind(1, inOutbox ? 1LL : 0LL)
        .bind(2, messageId)
        .run();
}

bool ChatStore::setArchiveId(const std::string& messageId, const std::string& archiveId) {
    return db_->prepare("UPDATE messages SET archive_id = ? WHERE id = ?")
        .bind(1, archiveId)
        .bind(2, messageId)
        .run();
}

// Messages whose archive id is NULL never match, since a comparison with NULL is not true in SQL.
bool ChatStore::hasArchiveId(const std::string& archiveId) const {
    auto row = db_->prepare("SELECT 1 FROM messages WHERE archive_id = ? LIMIT 1");
    row.bind(1, archiveId);
    return row.step();
}

std::string ChatStore::syncPoint(const std::string& archive) const {
    auto row = db_->prepare("SELECT last_id FROM sync_points WHERE archive = ?");
    row.bind(1, archive);
    // An archive without a stored position gives an empty string, the same as one stored with an
    // empty id.
    return row.step() ? row.text(0) : std::string();
}

// One row per archive. The ids are not compared, so writing an older one moves the position back.
bool ChatStore::setSyncPoint(const std::string& archive, const std::string& lastId) {
    return db_
        ->prepare(
            "INSERT INTO sync_points (archive, last_id) VALUES (?, ?) "
            "ON CONFLICT(archive) DO UPDATE SET last_id = excluded.last_id")
        .bind(1, archive)
        .bind(2, lastId)
        .run();
}

ChatStore::ReadMarks ChatStore::readMarks(const std::string& peer) const {
    auto row = db_->prepare(
        "SELECT newest_markable, displayed, peer_displayed FROM read_marks WHERE conversation = ?");
    row.bind(1, peer);
    // A conversation without marks gives a default ReadMarks and no error.
    if (!row.step()) return {};
    return {row.text(0), row.text(1), row.text(2)};
}

bool ChatStore::setReadMark(const char* column, const std::string& peer, const std::string& messageId) {
    // The column is one of the three names below, never outside text.
    const std::string name(column);
    // A column name cannot be bound as a parameter, so it is joined into the text. Selecting the
    // peer from conversations means an unknown peer inserts nothing. The WHERE is needed for
    // parsing too: without it SQLite would read ON as the start of a join condition. On a conflict
    // only the named column changes, so setDisplayed leaves the newest markable message and the
    // peer's mark alone.
    return db_
        ->prepare("INSERT INTO read_marks (conversation, " + name +
                  ") SELECT peer, ? FROM conversations WHERE peer = ? "
                  "ON CONFLICT(conversation) DO UPDATE SET " +
                  name + " = excluded." + name)
        .bind(1, messageId)
        .bind(2, peer)
        .run();
}

bool ChatStore::setNewestMarkable(const std::string& peer, const std::string& messageId) {
    return setReadMark("newest_markable", peer, messageId);
}

bool ChatStore::setDisplayed(const std::string& peer, const std::string& messageId) {
    return setReadMark("displayed", peer, messageId);
}

bool ChatStore::setPeerDisplayed(const std::string& peer, const std::string& messageId) {
    return setReadMark("peer_displayed", peer, messageId);
}

// Saving a group already known refreshes its subject and public flag and makes no second row.
bool ChatStore::saveGroup(const ChatGroup& group) {
    return db_
        ->prepare(
            "INSERT INTO joined_groups (id, subject, is_public) VALUES (?, ?, ?) "
            "ON CONFLICT(id) DO UPDATE SET subject = excluded.subject, is_public = excluded.is_public")
        .bind(1, group.groupId)
        .bind(2, group.subject)
        .bind(3, group.isPublic ? 1LL : 0LL)
        .run();
}

bool ChatStore::removeGroup(const std::string& groupId) {
    return db_->prepare("DELETE FROM joined_groups WHERE id = ?").bind(1, groupId).run();
}

std::vector<ChatGroup> ChatStore::groups() const {
    std::vector<ChatGroup> list;
    auto row = db_->prepare("SELECT id, subject, is_public FROM joined_groups ORDER BY id");
    while (row.step()) list.push_back({row.text(0), row.text(1), row.integer(2) != 0});
    return list;
}

// Reads the stored counter and does not count messages, so the cost does not grow with the
// conversation. A missing row means 0. The lower bound matters because a negative count cast to
// unsigned would become a huge number.
unsigned long ChatStore::unreadCount(const std::string& peer) const {
    auto row = db_->prepare("SELECT count FROM unread_counts WHERE conversation = ?");
    row.bind(1, peer);
    return row.step() ? static_cast<unsigned long>(std::max(0LL, row.integer(0))) : 0;
}

// The total has a counter of its own, so no summing over conversations is needed; the same lower
// bound applies.
unsigned long ChatStore::totalUnreadCount() const {
    auto row = db_->prepare("SELECT count FROM unread_total");
    return row.step() ? static_cast<unsigned long>(std::max(0LL, row.integer(0))) : 0;
}

void ChatStore::releaseMemory() {
    db_->releaseMemory();
}

}  // namespace chat
