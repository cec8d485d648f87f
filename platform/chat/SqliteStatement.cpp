/*
 * Wraps one compiled statement through binding, stepping and reading columns. The destructor
 * either finalizes it or, when inUse_ is set, hands it back to the database that keeps it.
 */
#include "platform/chat/SqliteStatement.h"

#include <sqlite3.h>

namespace chat {

SqliteStatement::~SqliteStatement() {
    // A moved-from statement comes here too, with a null stmt_, which sqlite3_finalize ignores.
    if (!inUse_) {
        sqlite3_finalize(stmt_);
        return;
    }
    // Reset and clear must come before the flag is released: from then on another thread may take
    // the statement, and it must not find old rows or bindings.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    inUse_->store(false, std::memory_order_release);
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before
    // step().
    if (stmt_) sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, long long number) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, number);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    if (stmt_) sqlite3_bind_null(stmt_, index);
    return *this;
}

SqliteStatement& SqliteStatement::bindOptional(int index, const std::optional<std::string>& text) {
    return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

bool SqliteStatement::step() {
    if (!stmt_) {
        failed_ = true;
        return false;
    }
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    // Reaching the end also answers false, so only failed_ tells it from an error.
    failed_ = rc != SQLITE_DONE;
    return false;
}

bool SqliteStatement::run() {
    step();
    return !failed_;
}

long long SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::text(int column) const {
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length is asked for after the text, as fetching the text may convert the value. NULL
    // reads as an empty string; isNull() tells them apart.
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace chat
