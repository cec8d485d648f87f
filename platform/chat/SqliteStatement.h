#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace chat {

// A prepared statement: bind parameters (from 1), step through the rows, read the columns
// (from 0). Binding or stepping an invalid statement fails quietly (step() answers false and
// failed() true).
class SqliteStatement {
  public:
    explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    // A statement its database keeps for the next use: reset when done with, and `inUse`
    // cleared, rather than finalized.
    SqliteStatement(sqlite3_stmt* stmt, std::atomic<bool>* inUse) : stmt_(stmt), inUse_(inUse) {}
    SqliteStatement(SqliteStatement&& other) noexcept : stmt_(other.stmt_), inUse_(other.inUse_) {
        other.stmt_ = nullptr;
        other.inUse_ = nullptr;
    }
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    ~SqliteStatement();

    bool valid() const { return stmt_ != nullptr; }
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, long long number);
    SqliteStatement& bindNull(int index);
    SqliteStatement& bindOptional(int index, const std::optional<std::string>& text);

    // True while a row is there; false when done or on an error (see failed()).
    bool step();
    bool failed() const { return failed_; }
    // Runs a statement that returns no rows; false on error.
    bool run();

    long long integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

  private:
    sqlite3_stmt* stmt_;
    std::atomic<bool>* inUse_ = nullptr;
    bool failed_ = false;
};

}  // namespace chat
