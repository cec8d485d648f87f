#pragma once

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
    SqliteStatement(SqliteStatement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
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
    bool failed_ = false;
};

}  // namespace chat
