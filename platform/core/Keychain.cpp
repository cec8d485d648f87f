/*
 * Keeps secrets in one JSON file, as strings grouped first by service and then by account. Each
 * operation loads the dictionary through JsonFile, and the two that change it save it whole, so no
 * state is held here between calls.
 */
#include "platform/core/AppHome.h"
#include "platform/core/JsonFile.h"
#include "platform/core/UserDefaults.h"

namespace core {

// items.json: { "<service>": { "<account>": "<secret>" } }.
std::string Keychain::filePath() {
    const std::string folder = AppHome::library() + "/Keychain";
    AppHome::ensureFolder(folder);
    return folder + "/items.json";
}

std::optional<std::string> Keychain::password(const std::string& service, const std::string& account) {
    Value secret = JsonFile::loadDictionary(filePath()).get(service).get(account);
    // Anything but a string counts as no password.
    if (!secret.isString()) return std::nullopt;
    return secret.str();
}

bool Keychain::setPassword(const std::string& service, const std::string& account,
                           const std::string& secret) {
    const std::string path = filePath();
    Value items = JsonFile::loadDictionary(path);
    Value accounts = items.get(service);
    if (!accounts.isDictionary()) {
        accounts = Value::dictionary();
        items.set(service, accounts);
    }
    accounts.set(account, Value(secret));
    // Mode 0600 lets only the file's owner read and write it.
    return JsonFile::save(path, items, 0600);
}

bool Keychain::remove(const std::string& service, const std::string& account) {
    const std::string path = filePath();
    Value items = JsonFile::loadDictionary(path);
    Value accounts = items.get(service);
    // Removing an account that is not there succeeds without writing the file.
    if (!accounts.contains(account)) return true;
    accounts.remove(account);
    if (accounts.empty()) items.remove(service);
    return JsonFile::save(path, items, 0600);
}

}  // namespace core
