/*
 * Puts up to two logged-in chat services on one in-memory hub, so that what the installed one
 * sends can reach the peer.
 */
#include "tests/src/chat/messages/ChatTestService.h"

#include <gtest/gtest.h>

#include "tests/platform/chat/ChatTestHelpers.h"

namespace chatmessagestest {

InstalledChat::InstalledChat(const std::string& account) : hub(std::make_shared<chat::MemoryChatHub>()) {
    auto owned = std::make_unique<chat::MemoryChatService>(hub);
    // Taken before owned is moved into install, which leaves owned null.
    service = owned.get();
    EXPECT_FALSE(service->registerApp("parents#parentsapp", "pstore", {}));
    chat::ChatService::install(std::move(owned));
    EXPECT_FALSE(chattest::loginAndWait(*service, account, "pw").error);
}

InstalledChat::~InstalledChat() {
    peer_.reset();
    chat::ChatService::install(nullptr);
}

chat::MemoryChatService& InstalledChat::peer(const std::string& account) {
    // A second call replaces the earlier peer, so a reference returned before must no longer be
    // used.
    peer_ = std::make_unique<chat::MemoryChatService>(hub);
    EXPECT_FALSE(peer_->registerApp("parents#parentsapp", "pstore", {}));
    EXPECT_FALSE(chattest::loginAndWait(*peer_, account, "pw").error);
    return *peer_;
}

}  // namespace chatmessagestest
