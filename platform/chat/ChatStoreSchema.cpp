#include "platform/chat/ChatStoreSchema.h"

#include <array>
#include <string_view>

namespace chat {

namespace {

// Step n creates version n + 1.
constexpr std::array<std::string_view, 4> kSteps = {
    R"sql(
CREATE TABLE conversations (
    peer TEXT PRIMARY KEY NOT NULL,
    is_group INTEGER NOT NULL DEFAULT 0,
    ext TEXT
);
CREATE TABLE messages (
    id TEXT PRIMARY KEY NOT NULL,
    conversation TEXT NOT NULL REFERENCES conversations(peer) ON DELETE CASCADE,
    sender TEXT NOT NULL DEFAULT '',
    receiver TEXT NOT NULL DEFAULT '',
    group_sender TEXT NOT NULL DEFAULT '',
    is_group INTEGER NOT NULL DEFAULT 0,
    direction INTEGER NOT NULL,
    body_kind INTEGER NOT NULL DEFAULT 0,
    bodies TEXT NOT NULL DEFAULT '[]',
    ext TEXT,
    timestamp INTEGER NOT NULL,
    delivery_state INTEGER NOT NULL DEFAULT 2,
    is_read INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX messages_by_time ON messages(conversation, timestamp);
CREATE INDEX messages_unread ON messages(conversation) WHERE is_read = 0 AND direction = 1;
)sql",
    // Unread incoming messages counted as they are written, so the badge reads one row instead of
    // counting every message. The triggers see a replaced message as a delete and an insert only
    // with recursive triggers on, which the store sets on every connection it opens.
    R"sql(
CREATE TABLE unread_counts (
    conversation TEXT PRIMARY KEY NOT NULL,
    count INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE unread_total (
    id INTEGER PRIMARY KEY CHECK (id = 0),
    count INTEGER NOT NULL
);
INSERT INTO unread_counts (conversation, count)
    SELECT conversation, count(*) FROM messages WHERE is_read = 0 AND direction = 1 GROUP BY conversation;
INSERT INTO unread_total (id, count)
    VALUES (0, (SELECT count(*) FROM messages WHERE is_read = 0 AND direction = 1));
CREATE TRIGGER unread_on_insert AFTER INSERT ON messages
WHEN NEW.is_read = 0 AND NEW.direction = 1 BEGIN
    INSERT INTO unread_counts (conversation, count) VALUES (NEW.conversation, 1)
        ON CONFLICT(conversation) DO UPDATE SET count = count + 1;
    UPDATE unread_total SET count = count + 1;
END;
CREATE TRIGGER unread_on_delete AFTER DELETE ON messages
WHEN OLD.is_read = 0 AND OLD.direction = 1 BEGIN
    UPDATE unread_counts SET count = count - 1 WHERE conversation = OLD.conversation;
    UPDATE unread_total SET count = count - 1;
END;
CREATE TRIGGER unread_on_update AFTER UPDATE OF is_read, direction, conversation ON messages
WHEN (OLD.is_read = 0 AND OLD.direction = 1) OR (NEW.is_read = 0 AND NEW.direction = 1) BEGIN
    UPDATE unread_counts SET count = count - 1
        WHERE OLD.is_read = 0 AND OLD.direction = 1 AND conversation = OLD.conversation;
    UPDATE unread_total SET count = count - 1 WHERE OLD.is_read = 0 AND OLD.direction = 1;
    INSERT INTO unread_counts (conversation, count)
        SELECT NEW.conversation, 1 WHERE NEW.is_read = 0 AND NEW.direction = 1
        ON CONFLICT(conversation) DO UPDATE SET count = count + 1;
    UPDATE unread_total SET count = count + 1 WHERE NEW.is_read = 0 AND NEW.direction = 1;
END;
CREATE TRIGGER unread_on_conversation_delete AFTER DELETE ON conversations BEGIN
    DELETE FROM unread_counts WHERE conversation = OLD.peer;
END;
)sql",
    // What keeping up with the server needs: the server archive's id of each message (so a
    // message read again from the archive, or resent, is kept once), the outgoing messages the
    // server has not taken yet, how far each archive has been read, and the joined groups. A
    // conversation removed without its messages is hidden until a message brings it back.
    R"sql(
ALTER TABLE conversations ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;
ALTER TABLE messages ADD COLUMN archive_id TEXT;
ALTER TABLE messages ADD COLUMN outbox INTEGER NOT NULL DEFAULT 0;
CREATE INDEX messages_by_archive_id ON messages(archive_id) WHERE archive_id IS NOT NULL;
CREATE INDEX messages_in_outbox ON messages(outbox) WHERE outbox = 1;
CREATE TABLE sync_points (
    archive TEXT PRIMARY KEY NOT NULL,
    last_id TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE joined_groups (
    id TEXT PRIMARY KEY NOT NULL,
    subject TEXT NOT NULL DEFAULT '',
    is_public INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
)sql",
    // Chat markers of single chats (XEP-0333): the peer's newest message that asked for them,
    // the last one this account said it has seen, and the newest of ours the peer has seen.
    R"sql(
CREATE TABLE read_marks (
    conversation TEXT PRIMARY KEY NOT NULL REFERENCES conversations(peer) ON DELETE CASCADE,
    newest_markable TEXT NOT NULL DEFAULT '',
    displayed TEXT NOT NULL DEFAULT '',
    peer_displayed TEXT NOT NULL DEFAULT ''
) WITHOUT ROWID;
)sql",
};

}  // namespace

int ChatStoreSchema::latestVersion() {
    return static_cast<int>(kSteps.size());
}

int ChatStoreSchema::versionOf(SqliteDatabase& db) {
    auto table =
        db.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
    if (!table.step()) return -1;
    if (table.integer(0) == 0) return 0;
    auto version = db.prepare("SELECT max(version) FROM schema_version");
    if (!version.step()) return -1;
    return static_cast<int>(version.integer(0));
}

bool ChatStoreSchema::migrate(SqliteDatabase& db, std::string* problem, int target) {
    if (target <= 0 || target > latestVersion()) target = latestVersion();
    int version = versionOf(db);
    if (version < 0) {
        *problem = "cannot read the schema version: " + db.lastError();
        return false;
    }
    if (version > latestVersion()) {
        *problem = "the store was written by a newer version (schema " + std::to_string(version) + ")";
        return false;
    }
    if (!db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        *problem = db.lastError();
        return false;
    }
    for (int step = version; step < target; ++step) {
        bool ok = db.exec("BEGIN IMMEDIATE") && db.exec(kSteps[static_cast<std::size_t>(step)]) &&
                  db.prepare("DELETE FROM schema_version").run() &&
                  db.prepare("INSERT INTO schema_version (version) VALUES (?)").bind(1, step + 1LL).run() &&
                  db.exec("COMMIT");
        if (!ok) {
            *problem = "schema step " + std::to_string(step + 1) + " failed: " + db.lastError();
            db.exec("ROLLBACK");
            return false;
        }
    }
    return true;
}

}  // namespace chat
