#pragma once

#include <string>

#include "platform/chat/SqliteDatabase.h"

namespace chat {

// The local store's tables and the steps that bring an older file up to date. Each step
// moves the schema from version n - 1 to n; a new version only ever adds a step.
class ChatStoreSchema {
  public:
    static int latestVersion();
    // The file's version: 0 for a new file, -1 when it cannot be read.
    static int versionOf(SqliteDatabase& db);
    // Applies the missing steps up to `target` (the latest when 0), each in its own
    // transaction. False (and why) when a step fails or the file is newer than this code.
    static bool migrate(SqliteDatabase& db, std::string* problem, int target = 0);
};

}  // namespace chat
