#include "platform/chat/ChatStoreSchema.h"

#include <array>
#include <string_view>

namespace chat {

namespace {

// Step n creates version n + 1.
constexpr std::array<std::string_view, 1> kSteps = {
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

bool ChatStoreSchema::migrate(SqliteDatabase& db, std::string* problem) {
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
    for (int step = version; step < latestVersion(); ++step) {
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
