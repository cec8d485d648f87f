#pragma once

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

    std::shared_ptr<ui::NavigationController> nav;
};
