#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AppFrameFixture.h"
#include "platform/core/Strings.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/TabBar.h"
#include "src/common/help/StaticUtils.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

// The class tab signed in with class 12 and the chat account logged in; the launch's own badge
// requests answered with no unread notices.
class TabBarBadgeTest : public AppFrameFixture {
  protected:
    void SetUp() override {
        AppFrameFixture::SetUp();
        server.answer("gethomenoread", reply("0", "0"));
        logInWithClass("12");
        launch();
        logInChat();
        ASSERT_TRUE(testsupport::waitUntil([&] { return app->countKongjian() == "0"; }));
        // The launch asks more than once; a loaded machine may still have one on its way.
        ASSERT_TRUE(settle());
        server.clear();
    }

    static testsupport::Reply reply(const std::string& noticecount, const std::string& spacecount,
                                    const std::string& code = "200") {
        return testsupport::Reply::json(R"({"code":")" + code + R"(","message":"","noticecount":")" +
                                        noticecount + R"(","spacecount":")" + spacecount + R"("})");
    }

    // Posts "refreshRedTag" and waits until the reply's spacecount has arrived and no request
    // is on its way (an earlier one may have brought the same counts).
    void refreshUntilSpaceCount(const std::string& spacecount) {
        core::NotificationCenter::defaultCenter().post("refreshRedTag");
        ASSERT_TRUE(testsupport::waitUntil([&] { return app->countKongjian() == spacecount; }));
        ASSERT_TRUE(settle());
    }
    // Posts a notification and lets anything it sent arrive.
    void postAndSettle(const std::string& name) {
        core::NotificationCenter::defaultCenter().post(name);
        testsupport::spinEventLoop(100);
    }

    // The badge text of a tab, or nothing while hidden.
    std::optional<std::string> badge(std::size_t tab) {
        ui::Label* label = tabs().badgeLabel(tab);
        if (!label || label->isHidden()) return std::nullopt;
        return label->text();
    }
};

struct NoticeCase {
    const char* noticecount;  // null: the reply has no "noticecount"
    std::optional<std::string> shown;
};

TEST_F(TabBarBadgeTest, TheClassBadgeShowsTheUnreadNoticesUpTo99AndThen99Plus) {
    // Shown and hidden in turn, so that every hiding case has a badge to hide.
    const NoticeCase cases[] = {
        {"7", "7"},           {"0", std::nullopt},     {"99", "99"},
        {"-1", std::nullopt}, {"100", "99+"},          {"abc", std::nullopt},
        {"4321", "99+"},      {nullptr, std::nullopt}, {"1", "1"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noticecount ? c.noticecount : "(none)");
        const std::string spacecount = std::to_string(10 + i++);
        if (c.noticecount)
            server.answer("gethomenoread", reply(c.noticecount, spacecount));
        else
            server.answer("gethomenoread",
                          testsupport::Reply::json(R"({"code":"200","spacecount":")" + spacecount + R"("})"));
        refreshUntilSpaceCount(spacecount);
        EXPECT_EQ(badge(0), c.shown);
        EXPECT_EQ(tabs().noticeBadgeText(), c.shown.value_or(""));
        // The counters take the reply's values as they came.
        EXPECT_EQ(app->countGonggao(),
                  c.noticecount ? std::optional<std::string>(c.noticecount) : std::nullopt);
        for (std::size_t other : {1, 2, 3}) EXPECT_EQ(badge(other), std::nullopt) << other;
    }
}

TEST_F(TabBarBadgeTest, TheRequestCarriesTheUserAndTheActiveClassInTheGatewaysForm) {
    server.answer("gethomenoread", reply("3", "1"));
    refreshUntilSpaceCount("1");
    // A loaded machine may bring one of the launch's own badge requests in after the set-up; it
    // carries the same form.
    ASSERT_GE(server.requestCount(), 1u);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/talvo/api/v2.zel");
    EXPECT_EQ(request.form, (std::vector<std::pair<std::string, std::string>>{
                                {"classid", "12"},
                                {"acttype", "gethomenoread"},
                                {"regsource", "2"},
                                {"keystr", core::md5Hex(AppConfig::shared().requestSalt)},
                                {"userid", "7"},
                            }));
}

TEST_F(TabBarBadgeTest, AFailedReplyChangesNothing) {
    server.answer("gethomenoread", reply("7", "2"));
    refreshUntilSpaceCount("2");
    ASSERT_EQ(badge(0), "7");
    const testsupport::Reply failures[] = {reply("50", "9", "500"), testsupport::Reply::closed(),
                                           testsupport::Reply::raw("<html>busy</html>", "text/html")};
    for (const auto& failure : failures) {
        server.answer("gethomenoread", failure);
        const auto before = server.requestCount();
        core::NotificationCenter::defaultCenter().post("refreshRedTag");
        ASSERT_TRUE(server.waitForRequests(before + 1));
        testsupport::spinEventLoop(150);
        EXPECT_EQ(badge(0), "7");
        EXPECT_EQ(app->countGonggao(), "7");
        EXPECT_EQ(app->countKongjian(), "2");
    }
}

TEST_F(TabBarBadgeTest, TheMessageBadgeShowsTheChatUnreadCountUncapped) {
    chat->setUnreadCount(120);
    core::NotificationCenter::defaultCenter().post("messageTag");
    EXPECT_EQ(badge(2), "120");
    chat->setUnreadCount(0);
    core::NotificationCenter::defaultCenter().post("messageTag");
    EXPECT_EQ(badge(2), std::nullopt);
    // Any redraw reads the count afresh: a tab switch too.
    chat->setUnreadCount(3);
    tapTab(1);
    EXPECT_EQ(badge(2), "3");
}

TEST_F(TabBarBadgeTest, LogoutHidesEveryBadgeAndAsksNothing) {
    server.answer("gethomenoread", reply("7", "2"));
    refreshUntilSpaceCount("2");
    chat->setUnreadCount(120);
    core::NotificationCenter::defaultCenter().post("messageTag");
    ASSERT_EQ(badge(0), "7");
    ASSERT_EQ(badge(2), "120");
    server.clear();

    // Still signed in and in a class when the notification comes: nothing is sent all the same.
    postAndSettle("logout");
    EXPECT_EQ(server.requestCount(), 0u);
    for (std::size_t tab = 0; tab < 4; ++tab) EXPECT_EQ(badge(tab), std::nullopt) << tab;
    // The user who left takes her class and counters with her.
    EXPECT_EQ(app->countGonggao(), std::nullopt);
    EXPECT_EQ(app->countKongjian(), std::nullopt);
    EXPECT_EQ(app->classID(), "");

    // The next redraw brings the chat badge back, not the notice badge.
    core::NotificationCenter::defaultCenter().post("messageTag");
    EXPECT_EQ(badge(0), std::nullopt);
    EXPECT_EQ(badge(2), "120");
}

TEST_F(TabBarBadgeTest, WithoutAUserOrAClassNothingIsSentAndEveryBadgeHides) {
    server.answer("gethomenoread", reply("7", "2"));
    refreshUntilSpaceCount("2");
    chat->setUnreadCount(5);
    core::NotificationCenter::defaultCenter().post("messageTag");
    server.clear();

    // No active class: setting it empty posts "refreshRedTag" itself.
    app->setClassID("");
    testsupport::spinEventLoop(100);
    EXPECT_EQ(server.requestCount(), 0u);
    for (std::size_t tab = 0; tab < 4; ++tab) EXPECT_EQ(badge(tab), std::nullopt) << tab;

    // A class but nobody signed in.
    app->setClassID("12");
    ASSERT_TRUE(testsupport::waitUntil([&] { return badge(0) == "7"; }));
    logOutQuietly();
    postAndSettle("refreshRedTag");
    EXPECT_TRUE(requestsOf("gethomenoread").empty());
    EXPECT_EQ(badge(0), std::nullopt);
}

TEST_F(TabBarBadgeTest, AReplyForAUserWhoHasSignedOutMeanwhileIsDropped) {
    server.answer("gethomenoread", testsupport::Reply::delayed(300, reply("8", "4")));
    core::NotificationCenter::defaultCenter().post("refreshRedTag");
    ASSERT_TRUE(server.waitForRequests(1));
    logOutQuietly();
    postAndSettle("logout");
    testsupport::spinEventLoop(500);
    EXPECT_EQ(badge(0), std::nullopt);
    EXPECT_EQ(app->countGonggao(), std::nullopt) << "the late reply counts for nobody";
}

TEST_F(TabBarBadgeTest, TheSelectedTabIsDrawnInTheSelectedColoursAndIcons) {
    tapTab(1);
    const double w = ui::Screen::bounds().width() / 4;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool selected = i == 1;
        ui::Label* title = tabs().titleLabel(i);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->textColor(),
                  selected ? StaticUtils::parseColor("#3bc999") : StaticUtils::parseColor("#ffffff"));
        EXPECT_EQ(title->frame(), ui::Rect(0, ui::TabBar::kHeight - 16, w, 12));
        EXPECT_EQ(title->font(), ui::Font::systemFont(11));
        ui::ImageView* icon = tabs().iconView(i);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->image()->name(), selected ? tabs().selectedLogos[i] : tabs().normalLogos[i]);
        EXPECT_EQ(icon->frame(), ui::Rect(w / 2 - 12, ui::TabBar::kHeight / 2 - 7 - 12, 24, 24));
        ui::Label* badgeLabel = tabs().badgeLabel(i);
        ASSERT_NE(badgeLabel, nullptr);
        EXPECT_EQ(badgeLabel->frame(), ui::Rect(24, -10, 25, 17));
        EXPECT_EQ(badgeLabel->cornerRadius(), 8.5);
        // Only the app's own content is left on the item.
        EXPECT_EQ(tabs().tabBar().itemView(i)->subviews().size(), 2u);
    }
}

TEST_F(TabBarBadgeTest, RendersWithBadges) {
    server.answer("gethomenoread", reply("100", "5"));
    refreshUntilSpaceCount("5");
    chat->setUnreadCount(7);
    core::NotificationCenter::defaultCenter().post("messageTag");
    viewtest::renderToFile(*window, "tab_bar_with_badges");
    const QImage bar = viewtest::renderToFile(tabs().tabBar(), "tab_bar");
    // The bar's own grey behind the items, a red badge over the class icon.
    const double w = tabs().tabBar().bounds().width() / 4;
    EXPECT_EQ(bar.pixelColor(int(2 * 2), int(45 * 2)), QColor(0x3d, 0x3d, 0x3d));
    // Inside the badge's rounded left end, beside its text: 2 points in, 8.5 down from its top.
    const double badgeTop = ui::TabBar::kHeight / 2 - 7 - 12 - 10;
    const QColor red = bar.pixelColor(int((w / 2 + 12 + 2) * 2), int((badgeTop + 8.5) * 2));
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 60);
}

// The market's bar: three tabs, its own titles, the same badges on its first and third items.
class ThreeTabs : public TabBarController {
  public:
    std::string getTitileByIndex(long index) const override { return "市场" + std::to_string(index); }
};

TEST_F(TabBarBadgeTest, ASubclassWithThreeTabsGetsTheSameBadges) {
    auto market = ui::ViewController::create<ThreeTabs>();
    market->setViewControllers({ui::ViewController::create<ui::ViewController>(),
                                ui::ViewController::create<ui::ViewController>(),
                                ui::ViewController::create<ui::ViewController>()});
    market->overRideTabbarIconView();
    market->view();
    chat->setUnreadCount(2);
    server.answer("gethomenoread", reply("4", "6"));
    refreshUntilSpaceCount("6");
    ASSERT_TRUE(testsupport::waitUntil([&] { return market->noticeBadgeText() == "4"; }));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(market->titleLabel(i)->text(), "市场" + std::to_string(i));
    EXPECT_EQ(market->badgeLabel(0)->text(), "4");
    EXPECT_FALSE(market->badgeLabel(0)->isHidden());
    EXPECT_TRUE(market->badgeLabel(1)->isHidden());
    EXPECT_EQ(market->badgeLabel(2)->text(), "2");
    EXPECT_FALSE(market->badgeLabel(2)->isHidden());
    // Gone, it stops listening.
    const auto observers = core::NotificationCenter::defaultCenter().observerCount("refreshRedTag");
    market.reset();
    EXPECT_EQ(core::NotificationCenter::defaultCenter().observerCount("refreshRedTag"), observers - 1);
}

}  // namespace
