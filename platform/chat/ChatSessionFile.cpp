/*
 * Turns the session record into one small JSON file and back. write replaces the whole file, so a
 * caller that changes one field reads the contents first and passes all three back.
 */
#include "platform/chat/ChatSessionFile.h"

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace chat {

std::string ChatSessionFile::defaultFolder() {
    return core::AppHome::library() + "/Chat";
}

std::string ChatSessionFile::path(const std::string& folder) {
    return folder + "/session.json";
}

ChatSessionFile::Contents ChatSessionFile::read(const std::string& folder) {
    auto bytes = core::files::readAll(path(folder));
    if (!bytes) return {};
    auto value = core::json::parse(*bytes);
    // Valid JSON of another type, such as an array, is turned away too.
    if (!value.isDictionary()) {
        core::debugLog("chat: " + path(folder) + " is unreadable, ignored");
        return {};
    }
    return {value.get("account").toString(), value.get("autoLogin").toBool(false),
            value.get("device").toString()};
}

bool ChatSessionFile::write(const Contents& contents, const std::string& folder) {
    auto value = core::Value::dictionary(
        {{"account", contents.account}, {"autoLogin", contents.autoLogin}, {"device", contents.device}});
    // The folder comes first, and without it no write is tried. Mode 0600 lets only the owning
    // user read the file.
    bool ok = core::AppHome::ensureFolder(folder) &&
              core::files::writeAtomically(path(folder), core::json::write(value), 0600);
    if (!ok) core::debugLog("chat: cannot write " + path(folder));
    return ok;
}

}  // namespace chat
