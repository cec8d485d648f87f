/*
 * Prepares the state that tests of the chat lists start from and undoes it afterwards. SetUp signs
 * the parent in, registers the chat client before logging in to it, and fixes `now`, from which
 * store() counts message times back. Tests seed conversations with store(), build directory
 * answers from person() and userlist(), and read from openedChats() what the lists opened. The
 * directory and the class id live in shared objects, so TearDown empties them for the next test.
 */
#include "ChatListsFixture.h"

#include <chrono>

#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"

void ChatListsFixture::SetUp() {
    ScreenFixture::SetUp();
    directory().clear();
    userInfoManager::shared().logIn(core::Value::dictionary({{"userid", "1001"},
                                                             {"usertype", "1"},
                                                             {"classid", "101"},
                                                             {"joinclass", "1"},
                                                             {"nickname", "小明妈妈"},
                                                             {"headphoto", "http://127.0.0.1:1/me.png"}}));
    // The call returns an error, so a false value means success.
    ASSERT_FALSE(chat->registerApp("test#parents", "pstore", chat::ChatServerConfig{}));
    logInChat("zel1001", "secret");
    standIn({kChatScreen});
    // Taken once in milliseconds, so the ages of a test's messages stay exact relative to each
    // other.
    now = std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::system_clock::now().time_since_epoch())
              .count();
}

void ChatListsFixture::TearDown() {
    closeOverlays();
    baseAppDelegate::shared().setClassID("");
    directory().clear();
    ScreenFixture::TearDown();
}

chat::Message ChatListsFixture::store(const std::string& peer, chat::MessageBody body, bool outgoing,
                                      long long minutesAgo, const core::Value& ext, bool isGroup,
                                      bool isRead) {
    chat::Message message;
    message.conversation = peer;
    message.isGroup = isGroup;
    message.direction = outgoing ? chat::Direction::Outgoing : chat::Direction::Incoming;
    // An incoming group message has the group's id as its sender too, since `peer` fills both
    // fields.
    message.from = outgoing ? "zel1001" : peer;
    message.to = outgoing ? peer : "zel1001";
    message.bodies.push_back(std::move(body));
    message.ext = ext;
    // With minutesAgo 2 the stamp is now - 120000.
    message.timestamp = now - minutesAgo * kMinute;
    // `isRead` matters for incoming messages only; an outgoing one counts as read.
    message.isRead = outgoing || isRead;
    auto stored = chat->insertMessage(message);
    EXPECT_TRUE(stored) << "the store took the message";
    // If the store refuses it, the check has already failed the test, and the unsaved message lets
    // it run on.
    return stored ? *stored : message;
}

core::Value ChatListsFixture::senderExt(const std::string& nickname, const std::string& head) {
    return core::Value::dictionary({{"nickName", nickname}, {"userHead", head}});
}

testsupport::Reply ChatListsFixture::userlist(std::initializer_list<core::Value> records) {
    return ok(core::Value::dictionary({{"userlist", core::Value::array(records)}}));
}

core::Value ChatListsFixture::person(const std::string& id, const std::string& nickname,
                                     const std::string& head) {
    return core::Value::dictionary({{"msgid", id}, {"nickname", nickname}, {"headphoto", head}});
}

std::vector<core::Value> ChatListsFixture::openedChats() const {
    std::vector<core::Value> chats;
    for (const auto& screen : opened) {
        if (screen.className == kChatScreen) chats.push_back(screen.properties);
    }
    return chats;
}
