#include "platform/chat/ChatSessionFile.h"

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace chat {

std::string ChatSessionFile::path() {
    return core::AppHome::library() + "/Chat/session.json";
}

ChatSessionFile::Contents ChatSessionFile::read() {
    auto bytes = core::files::readAll(path());
    if (!bytes) return {};
    auto value = core::json::parse(*bytes);
    if (!value.isDictionary()) {
        core::debugLog("chat: " + path() + " is unreadable, ignored");
        return {};
    }
    return {value.get("account").toString(), value.get("autoLogin").toBool(false)};
}

bool ChatSessionFile::write(const Contents& contents) {
    auto folder = core::AppHome::library() + "/Chat";
    auto value = core::Value::dictionary({{"account", contents.account}, {"autoLogin", contents.autoLogin}});
    bool ok = core::AppHome::ensureFolder(folder) &&
              core::files::writeAtomically(path(), core::json::write(value), 0600);
    if (!ok) core::debugLog("chat: cannot write " + path());
    return ok;
}

}  // namespace chat
