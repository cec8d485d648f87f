#pragma once

#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "src/chat/model/MessageModel.h"

// The extension fields that travel with a message between installations of the app: who sent
// it (avatar, nickname, chat account) and, in single chats, who the peer is. Values are
// strings, except the device's own played mark of a voice message (a boolean). A key is written
// only with a value that is not empty; readers take a missing key and an empty value alike.
class MessageExtension {
  public:
    static constexpr const char* kUserHead = "userHead";
    static constexpr const char* kNickName = "nickName";
    static constexpr const char* kHeaderURL = "headerURL";
    static constexpr const char* kUserId = "userId";
    static constexpr const char* kOtherId = "otherId";
    static constexpr const char* kUserName = "userName";
    static constexpr const char* kOtherHead = "otherHead";
    static constexpr const char* kGroupHead = "groupHead";
    static constexpr const char* kGroupName = "groupName";
    static constexpr const char* kIsPlayed = "isPlayed";

    // A user's chat account: "zel" and the application user id.
    static std::string chatAccount(const std::string& userId);

    // The sending user as the extension names them.
    struct Sender {
        std::string userId;  // application user id, without the prefix
        std::string nickname;
        std::string headPhoto;  // avatar address
        // The signed-in user.
        static Sender signedIn();
    };

    // The extension of an outgoing message. A group (or meeting) chat carries the group's
    // picture and the sender; a single chat the sender and the peer: sendPersonInfo's entries
    // when it has any ("otherHead", "otherId", "userName"), else those read from
    // peerMessageExt, the extension of the first received message the screen holds (null for
    // none).
    static core::Value outgoing(const Sender& sender, bool isChatGroup, const std::string& groupHead,
                                const core::Value& sendPersonInfo, const core::Value& peerMessageExt);
    // The extension of the first message in rows (oldest first) that the local user did not
    // send; null when there is none.
    static core::Value firstReceivedExt(const std::vector<MessageModelPtr>& rows);

    // Readers: the text under the key, or "" when missing or not a text.
    static std::string userHead(const core::Value& ext);
    static std::string nickName(const core::Value& ext);
    static std::string userId(const core::Value& ext);
    static std::string groupHead(const core::Value& ext);
    static std::string groupName(const core::Value& ext);
    static std::string text(const core::Value& ext, const char* key);

    // The played mark of a received voice message (false when missing).
    static bool isPlayed(const core::Value& ext);
};
