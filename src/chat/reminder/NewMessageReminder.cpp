/*
 * Tells the user of a new message while the app's window is not active. didReceiveMessage filters
 * by sender, window and quiet hours, asks for attention and waits for the sender's name; show then
 * builds the banner, and a click on it leads to open, which brings up the conversation. The
 * callbacks on this path hold the reminder weakly and do nothing once it is gone.
 */
#include "src/chat/reminder/NewMessageReminder.h"

#include <ctime>

#include "platform/chat/ChatService.h"
#include "platform/push/DesktopNotifications.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/view/WindowActivation.h"
#include "src/chat/ChatScreenRequest.h"
#include "src/chat/conversation/ChatViewController.h"
#include "src/chat/directory/SenderName.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/chat/model/MessageExtension.h"
#include "src/chat/model/MessageSummary.h"

namespace {

int hourNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour;
}

// Whether the conversation with that peer shows in front of the parent, under whatever is
// presented, in the selected tab, on top of its stack.
bool showsConversation(ui::ViewController* vc, const std::string& chatter) {
    // Ends the recursion: a container without a child or a screen that presents nothing passes
    // null.
    if (!vc) return false;
    // The matching screen settles the answer, even with false; nothing presented above it is
    // searched.
    if (auto* chat = dynamic_cast<ChatViewController*>(vc); chat && chat->chatter() == chatter)
        return chat->isOnScreen();
    if (auto* tabs = dynamic_cast<ui::TabBarController*>(vc);
        tabs && showsConversation(tabs->selectedViewController(), chatter))
        return true;
    if (auto* nav = dynamic_cast<ui::NavigationController*>(vc);
        nav && showsConversation(nav->topViewController(), chatter))
        return true;
    // Reached also by tab bars and stacks whose own child did not match, so a conversation
    // presented over them is still found.
    return showsConversation(vc->presentedViewController(), chatter);
}

bool conversationOnScreen(const std::string& chatter) {
    ui::Window* window = ui::Window::keyWindow();
    return window && showsConversation(window->rootViewController(), chatter);
}

}  // namespace

std::shared_ptr<NewMessageReminder> NewMessageReminder::start(std::function<bool()> windowActive,
                                                              StackFinder messagesStack) {
    // The reminder must be owned by a shared_ptr, because weak_from_this gives an empty pointer
    // otherwise and no banner would appear.
    auto reminder = std::make_shared<NewMessageReminder>(std::move(windowActive), std::move(messagesStack));
    chat::ChatService::shared().addObserver(reminder);
    return reminder;
}

bool NewMessageReminder::remindsAt(const chat::PushOptions& options, int hour) {
    switch (options.noDisturbStatus) {
        case chat::PushOptions::AllDay:
            return false;
        case chat::PushOptions::Custom: {
            // With 22 to 7, hour 23 is quiet by the start, 3 by the end, and 12 by neither, so 12
            // reminds. With 8 to 12, hour 12 reminds again. Equal hours give an empty range, so
            // nothing is quiet.
            const int start = options.noDisturbStartHour;
            const int end = options.noDisturbEndHour;
            // Quiet from the start hour up to the end hour, through midnight when it ends earlier.
            const bool quiet = start <= end ? hour >= start && hour < end : hour >= start || hour < end;
            return !quiet;
        }
        default:
            return true;
    }
}

void NewMessageReminder::didReceiveMessage(const chat::Message& message) {
    // What the account sent from another device is no news.
    if (message.isOutgoing() || (windowActive_ && windowActive_())) return;
    // The hour is the local one at arrival, not the time the message was sent.
    if (!remindsAt(chat::ChatService::shared().pushOptions(), hourNow())) return;
    // Comes before the name lookup, so the window signals at once even if the banner has to wait.
    ui::Window::requestAttention();
    const std::string account = message.isGroup ? message.groupSender : message.from;
    // The banner waits for the directory: its name wins over the one the message gives.
    std::weak_ptr<NewMessageReminder> weak = weak_from_this();
    // The name handed to the callback is ignored; SenderName::of works it out again with the
    // message's extension at hand. Message and account are copied since the answer may come after
    // this method has returned.
    chartUserInfoManager::shared().nickNameWhenKnown(account, [weak, message, account](const std::string&) {
        if (auto self = weak.lock()) self->show(message, SenderName::of(message.ext, account));
    });
}

void NewMessageReminder::show(const chat::Message& message, const std::string& sender) {
    std::string title = sender;
    // The conversation's screen is titled after its peer: the sender, or the group.
    std::string screenTitle = sender;
    if (message.isGroup) {
        // The name in the message is tried first and the directory's second. For sender "Li" and
        // group "Class 3" the banner reads "Li（Class 3）" and the screen is titled "Class 3"; if
        // neither source has a name, the banner shows the sender alone and the screen title is
        // empty.
        std::string group = SenderName::shown(MessageExtension::groupName(message.ext));
        if (group.empty())
            group = SenderName::shown(chartUserInfoManager::shared().getNickNameByName(message.conversation));
        if (!group.empty()) title += "（" + group + "）";
        screenTitle = group;
    }
    std::weak_ptr<NewMessageReminder> weak = weak_from_this();
    push::DesktopNotifications::shared().show(
        title, MessageSummary::of(message),
        [weak, chatter = message.conversation, isGroup = message.isGroup, screenTitle] {
            if (auto self = weak.lock()) self->open(chatter, isGroup, screenTitle);
        });
}

void NewMessageReminder::open(const std::string& chatter, bool isGroup, const std::string& title) {
    ui::requestWindowActivation();
    // The window is activated before this test, so a click brings the app forward even when the
    // conversation already shows and no second screen is to be opened.
    if (conversationOnScreen(chatter) || !messagesStack_) return;
    ChatScreenRequest request;
    request.chatter = chatter;
    request.isGroup = isGroup;
    request.title = title;
    if (!isGroup) {
        // The request has to be complete before open, so the directory's meeting details go in
        // first.
        request.takeMeetingFromDirectory();
        request.open(messagesStack_());
        return;
    }
    // A meeting that has ended since opens ended.
    request.openWhenCurrent(messagesStack_, [] {});
}
