#pragma once

#include <functional>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controllers/NavigationController.h"

// What the lists of the messages tab hand the conversation screen, which they open by its class
// name ("ChatViewController") with these settings as its properties: "chatter", "isGroup",
// "title", "groupHead", "status", "meetingID", "sendPersonInfo" and "isInMessageList".
struct ChatScreenRequest {
    static constexpr const char* kClassName = "ChatViewController";

    // The peer: a chat account ("zel" + user id) or a group id.
    std::string chatter;
    bool isGroup = false;
    std::string title;
    std::string groupHead;
    // A parents' meeting's state and id, from the chat user directory; a meeting id makes the
    // chat a meeting.
    std::string status;
    std::string meetingID;
    // The peer as the outgoing messages describe him ("otherHead", "otherId", "userName").
    core::Value sendPersonInfo = core::Value::dictionary();
    bool isInMessageList = false;

    core::Value properties() const;
    // Pushes the screen, animated and with the tab bar hidden, onto the stack; false when this
    // build has no conversation screen or there is no stack.
    bool open(ui::NavigationController* navigation) const;
    // Takes the meeting's state and id from the chat user directory.
    void takeMeetingFromDirectory();
    // Renews the group's record in the directory first, so a meeting that has ended since opens
    // ended, then takes the meeting from it and opens on the stack `navigation` answers then;
    // `done` runs either way, once.
    void openWhenCurrent(std::function<ui::NavigationController*()> navigation,
                         std::function<void()> done) const;
};
