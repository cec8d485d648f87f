#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/chat/SqliteStatement.h"

struct sqlite3;

namespace chat {

// One open SQLite database file.
class SqliteDatabase {
  public:
    // Opens or creates the file; nothing (and the reason in *problem) when it cannot.
    static std::unique_ptr<SqliteDatabase> open(const std::string& path, std::string* problem);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements without results; false (and lastError()) on failure.
    bool exec(std::string_view sql);
    // A prepared statement; one whose valid() is false on failure.
    SqliteStatement prepare(std::string_view sql);
    std::string lastError() const;

  private:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace chat
