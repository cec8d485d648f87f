#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/chat/ChatObserver.h"
#include "platform/chat/PushOptions.h"

namespace ui {
class NavigationController;
}

// A chat message that arrives while the parent is elsewhere is announced as the phone announced
// a push while the app was in the background: a desktop banner with the sender's name and the
// message in one line, and the window's request for the user's attention; the conversation on
// screen too, as the parent at another window does not see it. Nothing while the app's window is
// the active one or while message reminders are off (the chat's no-disturb setting, which the
// settings' switch sets; quiet hours count). A click on the banner opens its conversation on the
// messages tab and brings the window to the front. Observes the installed chat service while it
// lives. Main thread only.
class NewMessageReminder : public chat::ChatObserver,
                           public std::enable_shared_from_this<NewMessageReminder> {
  public:
    // windowActive: whether the app's window is the desktop's active one now. messagesStack:
    // shows the messages tab and answers its stack (nothing where there is none).
    using StackFinder = std::function<ui::NavigationController*()>;
    static std::shared_ptr<NewMessageReminder> start(std::function<bool()> windowActive,
                                                     StackFinder messagesStack);
    NewMessageReminder(std::function<bool()> windowActive, StackFinder messagesStack)
        : windowActive_(std::move(windowActive)), messagesStack_(std::move(messagesStack)) {}

    void didReceiveMessage(const chat::Message& message) override;

    // Whether reminders are on at that hour of the day (0 to 23) under those push options.
    static bool remindsAt(const chat::PushOptions& options, int hour);

  private:
    void show(const chat::Message& message, const std::string& sender);
    // The conversation in front of the parent, under that title, and the window with it.
    void open(const std::string& chatter, bool isGroup, const std::string& title);

    std::function<bool()> windowActive_;
    StackFinder messagesStack_;
};
