#include "platform/chat/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>

namespace chat {

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::string& path, std::string* problem) {
    // Created owner-only before SQLite sees it: its journal, WAL and shared-memory files take
    // the database's mode.
    if (path != ":memory:") {
        if (const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (problem) *problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

namespace {

// The texts of the code's statements are few; one built from outside input never grows this.
constexpr std::size_t kMostKept = 128;

bool onlySpace(const char* from, const char* to) {
    for (; from < to; ++from) {
        if (!std::isspace(static_cast<unsigned char>(*from))) return false;
    }
    return true;
}

}  // namespace

SqliteDatabase::~SqliteDatabase() {
    for (auto& [sql, kept] : kept_) sqlite3_finalize(kept->stmt);
    sqlite3_close(db_);
}

bool SqliteDatabase::exec(std::string_view sql) {
    bool several = false;
    if (auto statement = kept(sql, &several); !several) return statement.run();
    std::string text(sql);
    return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteDatabase::savepoint(std::string_view name, const std::function<bool()>& work) {
    const bool outermost = !inTransaction();
    const std::string savepointName(name);
    if (!exec("SAVEPOINT " + savepointName)) return false;
    if (work() && exec("RELEASE " + savepointName)) return true;
    if (outermost) {
        // The outermost release is the commit, and a full disk fails it there (the write-ahead
        // log grows only then), not at the INSERT. SQLite may leave the transaction open after
        // that: every later savepoint would nest inside it and nothing would reach the file.
        if (inTransaction()) exec("ROLLBACK");
    } else {
        exec("ROLLBACK TO " + savepointName);
        exec("RELEASE " + savepointName);
    }
    return false;
}

bool SqliteDatabase::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql) {
    return kept(sql);
}

SqliteStatement SqliteDatabase::kept(std::string_view sql, bool* several) {
    std::lock_guard lock(keptMutex_);
    auto found = kept_.find(sql);
    if (found != kept_.end() && !found->second->inUse.exchange(true, std::memory_order_acquire))
        return SqliteStatement(found->second->stmt, &found->second->inUse);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return SqliteStatement(nullptr);
    }
    if (!stmt || !onlySpace(tail, sql.data() + sql.size())) {
        if (several) *several = true;
        sqlite3_finalize(stmt);
        return SqliteStatement(nullptr);
    }
    // The kept one is busy (a statement used inside another's steps): this one is the caller's.
    if (found != kept_.end() || kept_.size() >= kMostKept) return SqliteStatement(stmt);
    auto& slot = kept_[std::string(sql)];
    slot = std::make_unique<Kept>();
    slot->stmt = stmt;
    slot->inUse.store(true, std::memory_order_relaxed);
    return SqliteStatement(stmt, &slot->inUse);
}

std::string SqliteDatabase::lastError() const {
    return sqlite3_errmsg(db_);
}

void SqliteDatabase::releaseMemory() {
    sqlite3_db_release_memory(db_);
}

}  // namespace chat
