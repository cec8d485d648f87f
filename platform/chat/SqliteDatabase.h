#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/chat/SqliteStatement.h"

struct sqlite3;

namespace chat {

// One open SQLite database file. Statements are compiled once and kept for their next use
// (compiling one costs more than running it), each used by one caller at a time.
class SqliteDatabase {
  public:
    // Opens or creates the file; nothing (and the reason in *problem) when it cannot.
    static std::unique_ptr<SqliteDatabase> open(const std::string& path, std::string* problem);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements without results; false (and lastError()) on failure.
    bool exec(std::string_view sql);
    // Runs `work` inside a savepoint of this name (nested in a transaction already open, else a
    // transaction of its own): kept when it answers true and the commit goes through; otherwise
    // undone whole, and nothing this call opened is left open, so later writes still commit.
    bool savepoint(std::string_view name, const std::function<bool()>& work);
    // Whether a transaction is open on this connection.
    bool inTransaction() const;
    // A prepared statement; one whose valid() is false on failure.
    SqliteStatement prepare(std::string_view sql);
    std::string lastError() const;
    // Lets go of the pages of the file this connection keeps in memory.
    void releaseMemory();

  private:
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        std::atomic<bool> inUse{false};
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    // The kept statement of this one-statement text, compiled the first time; not kept when
    // the text holds more than one statement or its kept one is in use (*several says which).
    SqliteStatement kept(std::string_view sql, bool* several = nullptr);

    sqlite3* db_;
    // Reads come from any thread.
    std::mutex keptMutex_;
    std::unordered_map<std::string, std::unique_ptr<Kept>, TextHash, std::equal_to<>> kept_;
};

}  // namespace chat
