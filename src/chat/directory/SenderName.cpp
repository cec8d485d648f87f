/*
 * Picks a sender's name by trying the directory, then the message's own fields, then the account.
 */
#include "src/chat/directory/SenderName.h"

#include "platform/chat/Message.h"
#include "platform/core/Utf8.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/chat/model/MessageExtension.h"

std::string SenderName::of(const core::Value& ext, const std::string& account) {
    auto& directory = chartUserInfoManager::shared();
    // A miss starts a request; its answer reloads the table that shows this.
    if (std::string listed = shown(directory.getNickNameByName(account)); !listed.empty()) return listed;
    // Has to follow the lookup above, which marks a newly asked account as pending. Asked earlier,
    // this test would let a first-time account through to the name its message gives.
    if (directory.knows(account) || directory.isAsking(account)) return shown(account);
    std::string given = shown(MessageExtension::nickName(ext));
    if (given.empty()) given = shown(MessageExtension::text(ext, chat::Message::kCarriedNicknameKey));
    return given.empty() ? shown(account) : given;
}

std::string SenderName::shown(const std::string& name) {
    return core::shownName(name, kMaxLength);
}
