/*
 * Opens the market the way a user does, from its row on the community tab, and checks its three
 * tabs: home, categories and cart. Each tab is a navigation stack of its own inside the market's
 * tab bar, which itself sits on the outer stack held by the fixture. The community tab and the
 * market's home ask for the same forum list, so the tests tell their requests apart by order and
 * count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommunityFixture.h"
#include "platform/core/NotificationCenter.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/posts/community/communityViewController.h"
#include "src/posts/community/market/goodsListViewController.h"
#include "src/posts/community/market/markeTabbar.h"
#include "src/posts/community/market/marketClassifyViewController.h"
#include "src/posts/community/market/marketMainViewController.h"
#include "src/posts/community/market/shopCarViewController.h"

namespace {

using postsamples::okWith;
using ::testing::ElementsAre;

class MarketTest : public CommunityFixture {
  protected:
    // The replies are in place before a screen opens. The unread count of 4 is there so that a
    // badge would have something to show if the market did ask for it.
    void SetUp() override {
        CommunityFixture::SetUp();
        server.answer("getforumadlist", okWith("adlist", core::Value::array()));
        server.answer(
            "getforumlist",
            okWith("forumlist", core::Value::array({forum("1", "家长交流区"), forum("5", "家长商城", "2")})));
        server.answer("gethomenoread", testsupport::Reply::json(R"({"code":"200","noticecount":"4"})"));
    }
    // The community tab with its forums, and the market opened from its row of type "2".
    markeTabbar& openMarket() {
        community = ui::ViewController::create<communityViewController>();
        show(community, "getforumlist");
        // Row 1 is the forum of type "2" in the reply set by SetUp; changing the order there would
        // open an ordinary forum.
        community->table().tapRow(ui::IndexPath::forRow(1, 0));
        finishAnimations();
        auto* market = dynamic_cast<markeTabbar*>(nav->topViewController());
        EXPECT_NE(market, nullptr);
        window->layoutIfNeeded();
        return *market;
    }
    // The first screen of a tab's stack. A tab beyond the last one or a root of another type
    // throws and so fails the test.
    template <typename T>
    static T& root(markeTabbar& market, std::size_t tab) {
        auto& stack = dynamic_cast<ui::NavigationController&>(*market.viewControllers().at(tab));
        return dynamic_cast<T&>(*stack.viewControllers().at(0));
    }
    // Kept by the fixture so that it stays reachable after openMarket has returned.
    std::shared_ptr<communityViewController> community;
};

// There are 6 unread chat messages and 4 notices on offer, and both refresh notifications are
// posted. The badges must stay hidden and the notice count must not even be requested.
TEST_F(MarketTest, ThreeTabsWithTheHomeSelectedAndNoBadgesWhateverIsUnread) {
    chat->setUnreadCount(6);
    markeTabbar& market = openMarket();
    EXPECT_EQ(market.selectedIndex(), 0u);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < 3; ++i) titles.push_back(market.titleLabel(i)->text());
    EXPECT_THAT(titles, ElementsAre("首页", "分类", "购物车"));
    // The selected tab's title has its own colour; the others are grey.
    EXPECT_EQ(market.titleLabel(0)->textColor(), C("#229c73"));
    EXPECT_EQ(market.titleLabel(1)->textColor(), ui::Color::gray());
    EXPECT_EQ(market.normalLogos, (std::vector<std::string>{"shop_menu_ah", "shop_menu_bh", "shop_menu_ch"}));
    EXPECT_EQ(market.selectedLogos,
              (std::vector<std::string>{"shop_menu_an", "shop_menu_bn", "shop_menu_cn"}));

    // The main tab bar's counts are not the market's.
    core::NotificationCenter::defaultCenter().post("refreshRedTag");
    core::NotificationCenter::defaultCenter().post("messageTag");
    flushRequests();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(market.badgeLabel(i)->isHidden()) << "tab " << i;
    expectNothingSent("gethomenoread");
    EXPECT_EQ(root<marketMainViewController>(market, 0).getTitle(), "商城首页");
    render("market-home");
}

// The community tab sends request 1 and the market's home request 2, which carries the parent's
// id. After signing out, the market is opened afresh: the community tab asks once more and the
// home does not, which makes 3 in total instead of 4.
TEST_F(MarketTest, TheHomeAsksForTheForumsOnlyForASignedInUserAndShowsNoItems) {
    markeTabbar& market = openMarket();
    ASSERT_TRUE(settleRequests("getforumlist", 2));
    EXPECT_EQ(requestsOf("getforumlist")[1].field("userid"), postsamples::kParentId);
    auto& home = root<marketMainViewController>(market, 0);
    EXPECT_EQ(home.rows().size(), 2u);
    // The two rows have arrived, but the grid counts its items when it is reloaded, so it still
    // shows 0 here and 2 after the reload below.
    EXPECT_EQ(home.grid().numberOfItemsInSection(0), 0) << "the grid is not reloaded";
    // A grid that lays the rows out does not fail.
    home.grid().reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(home.grid().numberOfItemsInSection(0), 2);

    nav->popViewController(false);
    finishAnimations();
    userInfoManager::shared().logOut();
    // Builds a new community tab on a new stack, so its forum request is sent again.
    openMarket();
    flushRequests();
    EXPECT_EQ(requestsOf("getforumlist").size(), 3u) << "the community tab's own request only";
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Hidden);
}

// The four categories are there without any reply being scripted for them. Tapping row 2 makes it
// the current category, whose grid has 4 tiles.
TEST_F(MarketTest, CategoriesAreFixedAndATileOpensAnEmptyGoodsList) {
    markeTabbar& market = openMarket();
    market.setSelectedIndex(1);
    finishAnimations();
    window->layoutIfNeeded();
    auto& categories = root<marketClassifyViewController>(market, 1);
    EXPECT_EQ(categories.getTitle(), "分类");
    ASSERT_EQ(categories.table()->numberOfRowsInSection(0), 4);
    std::vector<std::string> names;
    for (long i = 0; i < 4; ++i) names.push_back(tableCell(*categories.table(), 0, i).textLabel()->text());
    EXPECT_THAT(names, ElementsAre("女装/内衣", "休闲食品", "男装/运动", "电脑办公"));
    categories.table()->tapRow(ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(categories.classifyIndex(), 2);
    EXPECT_EQ(categories.grid().numberOfItemsInSection(0), 4);

    // The goods list is pushed on the stack of the categories tab, so it is looked up there and
    // not on the fixture's outer stack.
    categories.grid().tapItem(ui::IndexPath::forItem(0, 0));
    finishAnimations();
    auto* goods =
        dynamic_cast<goodsListViewController*>(categories.navigationController()->topViewController());
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->getTitle(), "");
    EXPECT_EQ(goods->table()->numberOfRowsInSection(0), 0);

    // Selecting another tab leaves the goods list on its own stack; the cart has a separate one.
    market.setSelectedIndex(2);
    finishAnimations();
    auto& cart = root<shopCarViewController>(market, 2);
    EXPECT_EQ(cart.getTitle(), "购物车");
    EXPECT_EQ(cart.table()->numberOfRowsInSection(0), 0);
}

}  // namespace
