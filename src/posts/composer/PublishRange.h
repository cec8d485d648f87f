#pragma once

#include <string>

// The range strings of a notice: a row's string is a list of entries joined by commas, an entry
// the row's id, a bar and a role code ("1" parents, "2" teachers, "3" administrators, "0" the
// whole class), or several codes one after the other when the row's own buttons chose them
// ("31|1|2"). Edits keep every entry well formed, whichever way it was written.
class PublishRange {
  public:
    // The string with the code added for that id (an entry "id|code" appended) unless an entry
    // of the id has it already.
    static std::string withRole(const std::string& range, const std::string& id, char code);
    // The string without that code for that id: taken out of a combined entry, an entry left
    // without codes dropped; empty when no code is left at all.
    static std::string withoutRole(const std::string& range, const std::string& id, char code);
    // Whether an entry of the string carries the code.
    static bool hasRole(const std::string& range, char code);
};
