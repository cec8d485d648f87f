/*
 * Builds the dictionary sent along with a message and reads such dictionaries back. Writing goes
 * through setIfPresent, which drops empty values, and reading through text, which turns them into
 * "". In a single chat the peer's fields can come from what firstReceivedExt found, so a received
 * extension feeds the next outgoing one.
 */
#include "src/chat/model/MessageExtension.h"

#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"

namespace {

// Values go as text; a number the server gave (an id) goes as its text too.
void setIfPresent(core::Value& ext, std::string_view key, const core::Value& value) {
    // Numbers are tested first because str() below is meant for texts: an id 42 is stored as "42".
    if (value.isNumber())
        ext.set(key, core::Value(value.toString()));
    else if (!isEmptyString(value))
        ext.set(key, core::Value(value.str()));
}

void setIfPresent(core::Value& ext, const char* key, const std::string& value) {
    setIfPresent(ext, key, core::Value(value));
}

}  // namespace

std::string MessageExtension::chatAccount(const std::string& userId) {
    return "zel" + userId;
}

MessageExtension::Sender MessageExtension::Sender::signedIn() {
    auto& user = userInfoManager::shared();
    core::Value head = user.headphoto();
    // A picture that is not a string becomes "", and outgoing then leaves its keys out.
    return {user.userid(), user.nickname(), head.isString() ? head.str() : std::string()};
}

core::Value MessageExtension::outgoing(const Sender& sender, bool isChatGroup, const std::string& groupHead,
                                       const core::Value& sendPersonInfo, const core::Value& peerMessageExt) {
    core::Value ext = core::Value::dictionary();
    if (isChatGroup) {
        setIfPresent(ext, kGroupHead, groupHead);
        setIfPresent(ext, kUserHead, sender.headPhoto);
        setIfPresent(ext, kNickName, sender.nickname);
        return ext;
    }
    setIfPresent(ext, kHeaderURL, sender.headPhoto);
    setIfPresent(ext, kUserHead, sender.headPhoto);
    if (!sender.userId.empty()) setIfPresent(ext, kUserId, chatAccount(sender.userId));
    setIfPresent(ext, kNickName, sender.nickname);
    if (sendPersonInfo.isDictionary() && !sendPersonInfo.empty()) {
        // These entries come after the sender's, so one under the same key replaces the sender's
        // value; an empty one is skipped and replaces nothing.
        for (const auto& [key, value] : sendPersonInfo.members()) setIfPresent(ext, key, value);
    } else if (peerMessageExt.isDictionary()) {
        // The roles swap here: what the peer wrote about itself as sender becomes our description
        // of the peer. Its userId, say "zel42", already has the prefix and is taken as it is.
        setIfPresent(ext, kOtherId, peerMessageExt.get(kUserId));
        setIfPresent(ext, kUserName, peerMessageExt.get(kNickName));
        setIfPresent(ext, kOtherHead, peerMessageExt.get(kUserHead));
    }
    return ext;
}

core::Value MessageExtension::firstReceivedExt(const std::vector<MessageModelPtr>& rows) {
    for (const auto& row : rows)
        if (row && !row->isSender) return row->message.ext;
    return {};
}

std::string MessageExtension::text(const core::Value& ext, const char* key) {
    core::Value value = ext.get(key);
    return isEmptyString(value) ? std::string() : value.str();
}

std::string MessageExtension::userHead(const core::Value& ext) {
    return text(ext, kUserHead);
}
std::string MessageExtension::nickName(const core::Value& ext) {
    return text(ext, kNickName);
}
std::string MessageExtension::userId(const core::Value& ext) {
    return text(ext, kUserId);
}
std::string MessageExtension::groupHead(const core::Value& ext) {
    return text(ext, kGroupHead);
}
std::string MessageExtension::groupName(const core::Value& ext) {
    return text(ext, kGroupName);
}

bool MessageExtension::isPlayed(const core::Value& ext) {
    return ext.get(kIsPlayed).toBool(false);
}
