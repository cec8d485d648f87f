#pragma once

#include <memory>
#include <string>

#include "platform/chat/MemoryChatService.h"

namespace chatmessagestest {

// An in-memory chat service installed as the app's, logged in as `account`; a second
// installation on the same hub can be made for the peer.
struct InstalledChat {
    explicit InstalledChat(const std::string& account);
    ~InstalledChat();
    chat::MemoryChatService* service = nullptr;
    std::shared_ptr<chat::MemoryChatHub> hub;
    // Another installation on the same hub, logged in (kept by this object).
    chat::MemoryChatService& peer(const std::string& account);

  private:
    std::unique_ptr<chat::MemoryChatService> peer_;
};

}  // namespace chatmessagestest
