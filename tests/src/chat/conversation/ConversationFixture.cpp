/*
 * Brings up everything a conversation needs, so that a test can start with openPeer(). SetUp()
 * signs the user in, registers the screen, logs in to the chat and waits for it to go quiet, and
 * only then shows the navigation stack. Screens are made by class name through the registry,
 * pushed on that stack and waited for with idle(). Messages come either from another logged-in
 * installation or straight from the local store, and the tests read the outcome from the screen's
 * data source through rowTexts() and shown().
 */
#include "ConversationFixture.h"

#include <chrono>
#include "platform/ui/base/Screen.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/AppConfig.h"

#include "tests/support/EventLoop.h"

namespace {

// The root answers to a class name of the app, so code that looks for that screen in the stack by
// name finds it here.
struct Root : BasicViewController {
    std::string className() const override { return "meetingListViewController"; }
};

}  // namespace

void ConversationFixture::SetUp() {
    ScreenFixture::SetUp();
    // The phone the conversation is drawn for.
    ui::Screen::setBounds(ui::Rect(0, 0, 375, 667));
    // Follows the new screen bounds; the window was set up by the base fixture before they changed
    // to 375 by 667.
    window->setFrame(ui::Screen::bounds());
    signIn("1");
    ChatViewController::registerScreen();
    standIn({"fileManagerMainViewController"});
    // The result is an error, so false means success. The app has to be registered before the
    // login that follows.
    ASSERT_FALSE(chat->registerApp("school#parents", "pstore", {}));
    logInChat("zel1001", AppConfig::shared().chatPassword);
    // The catch-up after the login ends before a screen opens (its end loads the page again).
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->isBusy(); }));
    nav = showInNavigation(ui::ViewController::create<Root>());
}

void ConversationFixture::TearDown() {
    // Overlays are closed while the stack still exists, and the stack is released before the base
    // fixture ends.
    closeOverlays();
    nav.reset();
    ScreenFixture::TearDown();
}

void ConversationFixture::signIn(const std::string& usertype) {
    userInfoManager::shared().logIn(core::Value::dictionary({{"userid", "1001"},
                                                             {"usertype", usertype},
                                                             {"classid", "101"},
                                                             {"joinclass", "1"},
                                                             {"nickname", "小明妈妈"},
                                                             {"headphoto", "http://h/me.jpg"}}));
}

std::shared_ptr<ChatViewController> ConversationFixture::open(const core::Value& properties) {
    auto screen =
        std::dynamic_pointer_cast<ChatViewController>(ScreenRegistry::make("ChatViewController", properties));
    // Reports the failure without ending the test and returns null, so callers have to check the
    // result before using it.
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    nav->pushViewController(screen, true);
    finishAnimations();
    window->layoutIfNeeded();
    return screen;
}

bool ConversationFixture::settleRequests(const std::string& acttype, std::size_t count) {
    // Counts the requests since they began to be recorded, not since this call, and "at least"
    // lets extra ones pass. settle() is reached only if they arrived in time.
    return testsupport::waitUntil([&] { return requestsOf(acttype).size() >= count; }) && settle();
}

std::shared_ptr<ChatViewController> ConversationFixture::openPeer(const core::Value& extra) {
    core::Value properties =
        core::Value::dictionary({{"chatter", kPeer}, {"isGroup", false}, {"title", "王妈妈"}});
    // Applied after the defaults, so an extra property with the same key wins: a given "title"
    // replaces the one above.
    for (const auto& [key, value] : extra.members()) properties.set(key, value);
    auto screen = open(properties);
    if (screen) idle(*screen);
    return screen;
}

void ConversationFixture::idle(ChatViewController& screen) {
    EXPECT_TRUE(testsupport::waitUntil([&] {
        // The other installations are checked as well, because a message they are still sending
        // would give this screen new work after it looked idle.
        for (const auto& [account, service] : otherInstallations)
            if (service->isBusy()) return false;
        return screen.isIdle() && !chat->isBusy();
    }));
    window->layoutIfNeeded();
}

chat::MemoryChatService& ConversationFixture::peer(const std::string& account) {
    return otherInstallation(account);
}

chat::Message ConversationFixture::storeFromPeer(const std::string& text, double secondsAgo,
                                                 const core::Value& ext) {
    chat::Message message;
    message.conversation = kPeer;
    message.from = kPeer;
    message.to = "zel1001";
    message.direction = chat::Direction::Incoming;
    message.bodies = {chat::MessageBody::makeText(text)};
    message.ext = ext;
    using namespace std::chrono;
    const long long now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Timestamps are in milliseconds: 600 seconds ago becomes now - 600000.
    message.timestamp = now - static_cast<long long>(secondsAgo * 1000);
    message.isRead = true;
    // Goes straight into the local store without passing through the server. The stored copy is
    // returned in preference to the one built here, so the caller sees what the service kept.
    auto stored = chat->insertMessage(message);
    EXPECT_TRUE(stored);
    return stored ? *stored : message;
}

std::vector<std::string> ConversationFixture::rowTexts(const ChatViewController& screen) {
    std::vector<std::string> texts;
    for (const auto& row : screen.dataSource().rows()) {
        if (!row.model)
            texts.push_back("T");
        else
            texts.push_back(row.model->type == 1 ? row.model->content : std::to_string(row.model->type));
    }
    return texts;
}

std::vector<chat::Message> ConversationFixture::shown(const ChatViewController& screen) {
    std::vector<chat::Message> messages;
    // Time rows have no model and so are not counted: a conversation with one message shows two
    // rows but gives one message here.
    for (const auto& model : screen.dataSource().models()) messages.push_back(model->message);
    return messages;
}
