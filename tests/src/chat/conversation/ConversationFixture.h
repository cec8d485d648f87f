#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/chat/conversation/ChatViewController.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// The shared screen fixture with parent 1001 of class 101 signed in, the in-memory chat logged
// in as "zel1001", a plain screen at the root of a stack and stand-ins for the screens the
// conversation opens by class name.
class ConversationFixture : public ScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Signs in a user whose record says that "usertype" ("1" a parent).
    static void signIn(const std::string& usertype);
    // The conversation screen opened by class name with these properties, pushed and shown.
    std::shared_ptr<ChatViewController> open(const core::Value& properties);
    // Until the server has seen `count` requests of the operation and the app is idle again.
    bool settleRequests(const std::string& acttype, std::size_t count);

    // A single chat with the peer, opened as the class contacts open it.
    std::shared_ptr<ChatViewController> openPeer(const core::Value& extra = core::Value::dictionary());
    // Until the screen's queue and the chat service have nothing left to do, laid out.
    void idle(ChatViewController& screen);

    // Another installation on the same in-memory server, logged in to that account.
    chat::MemoryChatService& peer(const std::string& account = kPeer);
    // A message of the peer to this account stored as if it had arrived `secondsAgo` ago.
    chat::Message storeFromPeer(const std::string& text, double secondsAgo,
                                const core::Value& ext = core::Value());
    // The rows as texts: "T" for a time row, else the model's content (or its kind's number).
    static std::vector<std::string> rowTexts(const ChatViewController& screen);
    // The messages the rows show, oldest first.
    static std::vector<chat::Message> shown(const ChatViewController& screen);

    static constexpr const char* kPeer = "zel1101";
    std::shared_ptr<ui::NavigationController> nav;
};
