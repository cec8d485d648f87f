// Desktop banners over D-Bus, each test on a session bus of its own with a notification service
// that notes what it was asked to show.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "platform/push/DesktopNotifications.h"
#include "tests/support/EventLoop.h"
#include "tests/support/dbus/NotificationListener.h"
#include "tests/support/dbus/PrivateSessionBus.h"

namespace {

class DesktopNotificationsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().empty()) << bus.problem();
        notifications.setApplicationName("家校通");
        notifications.useBus(bus.address());
    }
    bool answered() {
        return testsupport::waitUntil([&] { return notifications.pending() == 0; }, 30000);
    }

    testsupport::PrivateSessionBus bus;
    push::DesktopNotifications notifications;
};

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST_F(DesktopNotificationsTest, ABannerCarriesTheTitleAndTheTextAsPlainWords) {
    testsupport::NotificationListener listener(bus.address());
    ASSERT_TRUE(listener.listening());
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"明天春游，记得带水", "明天春游，记得带水"},
        // A service reading markup shows the characters, not tags or entities of the message.
        {"<b>3 & 4</b> \"好\"", "&lt;b&gt;3 &amp; 4&lt;/b&gt; &quot;好&quot;"},
        {repeated("长", 250), repeated("长", 200) + "…"},
        {repeated("😊", 201), repeated("😊", 200) + "…"},
    };
    for (const auto& c : cases) notifications.show("张一凡妈妈", c.text);
    ASSERT_TRUE(listener.waitForBanners(std::size(cases)));
    ASSERT_TRUE(answered());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& banner = listener.banners()[i];
        EXPECT_EQ(banner.body, cases[i].shown) << i;
        EXPECT_EQ(banner.summary, "张一凡妈妈");
        EXPECT_EQ(banner.appName, "家校通");
        EXPECT_EQ(banner.replacesId, 0u) << "each message a banner of its own";
        EXPECT_EQ(banner.expireTimeout, -1) << "the desktop's own time";
        EXPECT_EQ(banner.hints.value("category").toString().toStdString(), "im.received");
    }
}

TEST_F(DesktopNotificationsTest, WithoutANotificationServiceNothingShowsAndNothingWaits) {
    notifications.show("张一凡妈妈", "在吗");
    EXPECT_TRUE(answered()) << "the bus's refusal ends the call";

    // No bus at all.
    QTemporaryDir empty;
    notifications.useBus("unix:path=" + empty.filePath("bus").toStdString());
    notifications.show("张一凡妈妈", "在吗");
    EXPECT_EQ(notifications.pending(), 0);

    // A service that comes later gets what is shown from then on.
    notifications.useBus(bus.address());
    testsupport::NotificationListener listener(bus.address());
    notifications.show("张一凡妈妈", "到了");
    ASSERT_TRUE(listener.waitForBanners(1));
    EXPECT_EQ(listener.banners()[0].body, "到了");
}

}  // namespace
