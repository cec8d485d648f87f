#include "AppFrameFixture.h"

#include "platform/location/LocationManager.h"
#include "platform/push/DesktopNotifications.h"
#include "platform/push/RemoteNotifications.h"
#include "platform/share/ShareKit.h"
#include "platform/ui/controllers/TabBar.h"
#include "src/app/AppStartup.h"

void AppFrameFixture::SetUp() {
    ScreenFixture::SetUp();
    // No banner of a test reaches the desktop of whoever runs it.
    push::DesktopNotifications::shared().useBus("unix:path=" + noBus.filePath("bus").toStdString());
    push::RemoteNotifications::shared().reset();
    location::LocationManager::resetAuthorization();
    share::ShareKit::shared().reset();
}

void AppFrameFixture::TearDown() {
    // The frame goes first: its window, tabs and screens stop observing.
    window.reset();
    baseAppDelegate::setShared(nullptr);
    app = nullptr;
    push::RemoteNotifications::shared().reset();
    push::DesktopNotifications::shared().useBus("");
    ScreenFixture::TearDown();
}

AppDelegate& AppFrameFixture::launch() {
    app = &AppStartup::launch();
    // The fixture's own window makes way for the app's.
    window = app->window();
    finishAnimations();
    return *app;
}

void AppFrameFixture::logInWithClass(const std::string& classid) {
    auto record = core::Value::dictionary({{"userid", "7"}, {"name", "王芳"}, {"usertype", "1"}});
    if (!classid.empty()) {
        record.set("classid", classid);
        record.set("joinclass", "1");
    } else {
        record.set("joinclass", "0");
    }
    userInfoManager::shared().logIn(record);
}

void AppFrameFixture::tapTab(std::size_t index) {
    ui::View* item = tabs().tabBar().itemView(index);
    ASSERT_NE(item, nullptr);
    // A busy overlay (the class tab loading) takes the taps until its replies came.
    ASSERT_TRUE(settle());
    tap(*item);
    finishAnimations();
}

void AppFrameFixture::dismissLogin() {
    if (ui::ViewController* presented = tabs().presentedViewController())
        presented->dismissViewController(false);
    finishAnimations();
}
