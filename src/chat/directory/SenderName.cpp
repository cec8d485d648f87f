#include "src/chat/directory/SenderName.h"

#include "platform/chat/Message.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/chat/model/MessageExtension.h"

std::string SenderName::of(const core::Value& ext, const std::string& account) {
    const std::string own = MessageExtension::nickName(ext);
    return own.empty() ? fromDirectory(ext, account) : own;
}

std::string SenderName::fromDirectory(const core::Value& ext, const std::string& account) {
    std::string known = chartUserInfoManager::shared().getNickNameByName(account);
    return known.empty() ? unlisted(ext, account) : known;
}

std::string SenderName::unlisted(const core::Value& ext, const std::string& account) {
    std::string carried = MessageExtension::text(ext, chat::Message::kCarriedNicknameKey);
    return carried.empty() ? account : carried;
}
