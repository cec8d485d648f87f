#pragma once

#include <string>

#include "platform/chat/Message.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// The lists of the messages tab over the in-memory chat service: parent 1001 of class 101
// signed in to the server and to the chat, the conversation screen a stand-in that notes how it
// was opened, and the chat user directory empty.
class ChatListsFixture : public ScreenFixture {
  protected:
    static constexpr const char* kChatScreen = "ChatViewController";
    static constexpr long long kMinute = 60'000;

    void SetUp() override;
    void TearDown() override;

    // A message stored as if it had come from (or gone to) the peer, `minutesAgo` before now.
    chat::Message store(const std::string& peer, chat::MessageBody body, bool outgoing, long long minutesAgo,
                        const core::Value& ext = {}, bool isGroup = false, bool isRead = false);
    static core::Value senderExt(const std::string& nickname, const std::string& head);
    static testsupport::Reply userlist(std::initializer_list<core::Value> records);
    static core::Value person(const std::string& id, const std::string& nickname,
                              const std::string& head = "");
    static chartUserInfoManager& directory() { return chartUserInfoManager::shared(); }
    // The properties of the conversation screens opened so far.
    std::vector<core::Value> openedChats() const;

    long long now = 0;
};
