#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace core {

// A dictionary of values persisted in one JSON file. Reads and writes act on memory;
// synchronize() writes the whole dictionary atomically. A missing or unreadable file starts
// empty (an unreadable one is logged and kept aside as <file>.corrupt). Values go in and come
// out as deep copies: editing a stored row afterwards does not change the store. Main thread.
class UserDefaults {
  public:
    // The app's store: <AppHome::library()>/Preferences/defaults.json, created on first use.
    // Like the phone's, it also saves itself soon after a change (a call posted to the main
    // thread), so a setting the app never synchronizes still survives a restart.
    static UserDefaults& standard();
    // Drops the standard store, unsaved changes included, so the next standard() reads the
    // file again (tests, --home).
    static void resetStandard();

    explicit UserDefaults(std::string path);

    Value objectForKey(std::string_view key) const;
    void setObject(Value value, std::string_view key);  // a null value removes the key
    void removeObject(std::string_view key);
    bool boolForKey(std::string_view key) const;
    void setBool(bool value, std::string_view key);
    std::string stringForKey(std::string_view key) const;  // "" when absent or not a string
    bool synchronize();
    const std::string& path() const { return path_; }

  private:
    void changed();

    std::string path_;
    Value values_;
    bool autoSave_ = false;
    bool saveQueued_ = false;
};

// One secret per (service, account), kept in a file readable by the owner only
// (<AppHome::library()>/Keychain/items.json, mode 0600), written atomically.
class Keychain {
  public:
    static std::optional<std::string> password(const std::string& service, const std::string& account);
    static bool setPassword(const std::string& service, const std::string& account,
                            const std::string& secret);
    static bool remove(const std::string& service, const std::string& account);
    static std::string filePath();
};

}  // namespace core
