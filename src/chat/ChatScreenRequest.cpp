/*
 * Turns the description of a conversation into a screen pushed on a navigation stack. The fields
 * become a property dictionary and the registry makes the screen from its class name, so this code
 * needs no knowledge of the screen's type.
 */
#include "src/chat/ChatScreenRequest.h"

#include "src/chat/directory/chartUserInfoManager.h"
#include "src/common/controllers/ScreenRegistry.h"

core::Value ChatScreenRequest::properties() const {
    return core::Value::dictionary({{"chatter", chatter},
                                    {"isGroup", isGroup},
                                    {"title", title},
                                    {"groupHead", groupHead},
                                    {"status", status},
                                    {"meetingID", meetingID},
                                    {"sendPersonInfo", sendPersonInfo},
                                    {"isInMessageList", isInMessageList}});
}

bool ChatScreenRequest::open(ui::NavigationController* navigation) const {
    if (!navigation || !ScreenRegistry::isRegistered(kClassName)) return false;
    auto screen = ScreenRegistry::make(kClassName, properties());
    // The registry can still give back no screen for a registered name, so nothing is pushed
    // before this test.
    if (!screen) return false;
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(std::move(screen), true);
    return true;
}

void ChatScreenRequest::takeMeetingFromDirectory() {
    auto& directory = chartUserInfoManager::shared();
    status = directory.getStatus(chatter);
    meetingID = directory.getMeetingID(chatter);
}

void ChatScreenRequest::openWhenCurrent(std::function<ui::NavigationController*()> navigation,
                                        std::function<void()> done) const {
    // The callback owns a copy of the request, so the caller's may be gone by then, and `mutable`
    // lets it write the meeting fields into that copy. An empty `navigation` gives a null stack,
    // which open() refuses.
    chartUserInfoManager::shared().refreshGroup(
        chatter, [request = *this, navigation = std::move(navigation), done = std::move(done)]() mutable {
            request.takeMeetingFromDirectory();
            request.open(navigation ? navigation() : nullptr);
            if (done) done();
        });
}
