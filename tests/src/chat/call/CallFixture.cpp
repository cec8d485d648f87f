/*
 * Sets up both ends of a voice call in one process, so that a call screen can be tested against a
 * real counterpart. Two chat services share one hub, and each carries its own call service fed by
 * the same tone file. This side's call service is installed as the shared one, while the other
 * side's is driven directly by the tests. Calls and statuses travel asynchronously, so the helpers
 * wait for the far end to learn of a call before they go on.
 */
#include "CallFixture.h"

#include "platform/media/AudioInput.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/common/help/AppConfig.h"
#include "tests/support/EventLoop.h"
#include "tests/support/media/TestMedia.h"

void CallFixture::SetUp() {
    ScreenFixture::SetUp();
    // The directory is shared by the whole process; names left by an earlier test would let
    // waitForName() succeed without a reply.
    chartUserInfoManager::shared().clear();
    server.answer(
        "getnickheadlist",
        ok(core::Value::dictionary(
            {{"userlist", core::Value::array({core::Value::dictionary(
                              {{"msgid", "1002"}, {"nickname", kPeerName}, {"headphoto", ""}})})}})));
    ASSERT_TRUE(dir_.isValid());
    tone_ = dir_.filePath("tone.wav").toStdString();
    ASSERT_TRUE(testmedia::writeTone(tone_, 30));
    ASSERT_FALSE(chat->registerApp("school#parents", "pstore", {}));
    logInChat(kMe, AppConfig::shared().chatPassword);

    // Joining the same hub is what lets the two accounts reach each other.
    peerChat_ = std::make_unique<chat::MemoryChatService>(chat->hub());
    ASSERT_FALSE(peerChat_->registerApp("school#parents", "pstore", {}));
    bool peerIn = false;
    peerChat_->asyncLogin(kPeer, "secret", [&](const core::Value&, const auto& error) { peerIn = !error; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return peerIn; }));

    // A factory, so that each use opens its own input; the path is copied into it.
    auto microphone = [tone = tone_] { return std::make_unique<media::FileAudioInput>(tone); };
    auto service = std::make_unique<chat::MemoryCallService>(*chat);
    // Installing hands over ownership, so a plain pointer is kept for the tests; it is valid until
    // TearDown() installs null.
    calls_ = service.get();
    calls_->setAudio({microphone, heard, heardOnSpeaker});
    chat::CallService::install(std::move(service));
    peerCalls_ = std::make_unique<chat::MemoryCallService>(*peerChat_);
    peerCalls_->setAudio({microphone, peerHeard, nullptr});

    root = ui::ViewController::create<ui::ViewController>();
    window->setRootViewController(root);
}

// Goes in reverse order of use: first the screens, then the call services, then the peer's chat
// service on which its call service was built.
void CallFixture::TearDown() {
    closeOverlays();
    window->setRootViewController(nullptr);
    root.reset();
    peerCalls_.reset();
    chat::CallService::install(nullptr);
    calls_ = nullptr;
    peerChat_.reset();
    chartUserInfoManager::shared().clear();
    ScreenFixture::TearDown();
}

void CallFixture::present(const std::shared_ptr<CallSessionViewController>& screen) {
    root->presentViewController(screen, true);
    finishAnimations();
    window->layoutIfNeeded();
}

// Returns null after recording a failure if no call could be made, so callers have to check the
// result.
std::shared_ptr<CallSessionViewController> CallFixture::callOut() {
    chat::ChatError error;
    auto session = calls().makeVoiceCall(kPeer, &error);
    EXPECT_TRUE(session) << error.description;
    if (!session) return nullptr;
    auto screen = CallSessionViewController::initCallOutWithSession(*session);
    present(screen);
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return peerCalls().callSession(session->sessionId).has_value(); }));
    return screen;
}

std::shared_ptr<CallSessionViewController> CallFixture::callIn() {
    chat::ChatError error;
    auto session = peerCalls().makeVoiceCall(kMe, &error);
    EXPECT_TRUE(session) << error.description;
    if (!session) return nullptr;
    // The wait comes before the screen here, because the screen needs this side's session, which
    // exists only once the call has arrived.
    EXPECT_TRUE(testsupport::waitUntil([&] { return calls().callSession(session->sessionId).has_value(); }));
    // Looked up by id, since the session returned above is the caller's and not this side's.
    auto mine = calls().callSession(session->sessionId);
    if (!mine) return nullptr;
    auto screen = CallSessionViewController::initCallInWithSession(*mine);
    present(screen);
    return screen;
}

bool CallFixture::waitForName(const CallSessionViewController& screen) {
    return testsupport::waitUntil([&] { return !screen.nameLabel().text().empty(); });
}

bool CallFixture::waitForStatus(const CallSessionViewController& screen, chat::CallStatus status) {
    return testsupport::waitUntil(
        [&] { return screen.callSession() && screen.callSession()->status == status; });
}

bool CallFixture::waitUntilClosed(const CallSessionViewController& screen) {
    const bool gone = testsupport::waitUntil([&] {
        // Closing may begin at any moment of the wait, so the animations are finished on each
        // pass; the screen counts as gone only when it is no longer presented.
        finishAnimations();
        return root->presentedViewController() != &screen;
    });
    return gone;
}

std::string CallFixture::lastRecord() const {
    auto message = chat::ChatService::shared().latestMessage(kPeer);
    if (!message || !message->firstBody()) return "";
    return message->firstBody()->text;
}
