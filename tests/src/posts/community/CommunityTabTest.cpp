/*
 * Checks the community tab: its two lists, adverts and forums, are asked for on showing, and each
 * is asked for again on a later showing only while it is empty. The tests script both replies,
 * open the tab signed out, and compare request counts, rows and the busy overlay. Because the
 * overlay is shared, one list's failure must not hide it while the other list is still loading.
 * The last test follows a tapped forum to its topics or to the market, depending on its type.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommunityFixture.h"
#include "platform/net/HttpClient.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/posts/IconTitleRow.h"
#include "src/posts/community/communityViewController.h"
#include "src/posts/community/market/markeTabbar.h"
#include "src/posts/community/themeShowViewController.h"

namespace {

using postsamples::okWith;
using testsupport::Reply;

core::Value advert(const std::string& id) {
    return core::Value::dictionary({{"id", id}, {"type", "1"}, {"title", "讲座" + id}, {"imagepath", ""}});
}

class CommunityTabTest : public CommunityFixture {
  protected:
    // The sign-out has to come after the base SetUp, which signs the parent in.
    void SetUp() override {
        CommunityFixture::SetUp();
        // The tab is open to everyone.
        userInfoManager::shared().logOut();
    }
    // Waits for the forums; tests that look at the adverts wait for those on their own.
    std::shared_ptr<communityViewController> openTab() {
        auto screen = ui::ViewController::create<communityViewController>();
        show(screen, "getforumlist");
        return screen;
    }
    void answerForums(const core::Value& forums) {
        server.answer("getforumlist", okWith("forumlist", forums));
    }
};

// Both replies hold rows, so the second showing has nothing to ask for. The counts of 1 at the end
// would become 2 if either list were loaded on each showing.
TEST_F(CommunityTabTest, TheFirstShowingAsksForBothListsAndTheNextOneForNeither) {
    server.answer("getforumadlist", okWith("adlist", core::Value::array({advert("1"), advert("2")})));
    answerForums(core::Value::array({forum("1", "家长交流区"), forum("5", "家长商城", "2")}));
    auto screen = openTab();
    ASSERT_TRUE(settleRequests("getforumadlist", 1));
    EXPECT_EQ(screen->getTitle(), "社区");
    EXPECT_EQ(requestsOf("getforumlist")[0].field("userid"), "") << "nobody is signed in";
    EXPECT_FALSE(screen->adScrollView().ads().empty());
    EXPECT_EQ(screen->table().tableHeaderView().get(), &screen->adScrollView());
    EXPECT_EQ(screen->adScrollView().frame().height(), 150) << "on a screen 568 high";
    ASSERT_EQ(screen->table().numberOfRowsInSection(0), 2);
    // Section 0, row 0: unlike the class-space posts, the forums share one section.
    auto& first = dynamic_cast<IconTitleRow&>(tableCell(screen->table(), 0, 0));
    EXPECT_EQ(first.title().text(), "家长交流区");
    for (const ui::View* part :
         {static_cast<ui::View*>(&first.icon()), static_cast<ui::View*>(&first.title()),
          static_cast<ui::View*>(&first.text()), static_cast<ui::View*>(&first.detail())})
        EXPECT_TRUE(part->isDescendantOf(first.contentView())) << "drawn with the row";
    // The row puts its own prefix before the record's "topic"; the "content" goes into the detail
    // label unchanged.
    EXPECT_EQ(first.text().text(), "话题：孩子写作业拖拉怎么办？");
    EXPECT_EQ(first.detail().text(), "说说您家的办法");
    EXPECT_EQ(screen->table().rectForRow(ui::IndexPath::forRow(0, 0)).height(), 85);
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Hidden);
    render("community-tab");

    visitAndReturn();
    // Gives a request that might have been made by the return the chance to be seen before the
    // counts are read.
    flushRequests();
    EXPECT_EQ(requestsOf("getforumadlist").size(), 1u);
    EXPECT_EQ(requestsOf("getforumlist").size(), 1u);
}

// The forums arrive and the adverts are refused, so the return asks for the adverts alone: their
// count goes to 2 while that of the forums stays at 1. The second failure is an HTTP status
// instead of a refusal in the reply, and must be just as quiet.
TEST_F(CommunityTabTest, AFailedAdvertRequestLeavesNoBusyOverlayAndIsAskedAgain) {
    server.answer("getforumadlist", postsamples::refused("500", "服务器忙"));
    answerForums(core::Value::array({forum("1", "家长交流区")}));
    auto screen = openTab();
    ASSERT_TRUE(settleRequests("getforumadlist", 1));
    EXPECT_TRUE(screen->adScrollView().ads().empty());
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Hidden);

    // Alone, with the forums held: still nothing shown and nothing left behind.
    server.answer("getforumadlist", Reply::httpStatus(502));
    visitAndReturn();
    ASSERT_TRUE(settleRequests("getforumadlist", 2));
    EXPECT_EQ(requestsOf("getforumlist").size(), 1u);
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Hidden);
    EXPECT_TRUE(hints().empty());
}

// The forums' reply is delayed by 300 so that the advert's refusal is handled first. That failure
// may not take away the overlay that belongs to the forums; it goes once their reply has come.
TEST_F(CommunityTabTest, AFailedAdvertRequestLeavesTheForumsBusyOverlayUntilTheirReply) {
    server.answer("getforumadlist", postsamples::refused("500", ""));
    server.answer("getforumlist",
                  Reply::delayed(300, okWith("forumlist", core::Value::array({forum("1", "家长交流区")}))));
    auto screen = ui::ViewController::create<communityViewController>();
    // Shown directly rather than through openTab, which would return only after both replies and
    // so miss the moment between them.
    nav = showInNavigation(screen);
    // The advert's refusal has been handled; the forums' reply has not come.
    ASSERT_TRUE(settle(
        [&] { return requestsOf("getforumlist").size() == 1 && net::HttpClient::shared().inFlight() == 1; }));
    // One request seen for the forums and one still in flight means the advert's is done.
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Busy) << "the forums are still on their way";
    ASSERT_TRUE(settleRequests("getforumlist", 1));
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Hidden);
    EXPECT_EQ(screen->forums().size(), 1u);
}

// One case of a refused forum request.
struct ForumFailure {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // The text in the server's refusal; empty for none.
    const char* message;
    // The text the user should see for it.
    const char* shown;
};

// Takes the set-up and helpers from the tab's fixture and the case from the parameter interface.
class ForumFailureTest : public CommunityTabTest, public ::testing::WithParamInterface<ForumFailure> {};

// The first load succeeds with one forum. The second is refused, and that one row must still be
// there afterwards, whatever the message was.
TEST_P(ForumFailureTest, ShowsTheServersTextOrItsOwnAndKeepsTheRows) {
    server.answer("getforumadlist", okWith("adlist", core::Value::array({advert("1")})));
    answerForums(core::Value::array({forum("1", "家长交流区")}));
    auto screen = openTab();
    // Emptied by hand, so that the next showing asks again and fails.
    server.answer("getforumlist", postsamples::refused("500", GetParam().message));
    // Loads directly, since a return to a tab that already has a forum would send nothing.
    screen->getdata();
    ASSERT_TRUE(settleRequests("getforumlist", 2));
    EXPECT_EQ(progressError(), GetParam().shown);
    EXPECT_EQ(screen->forums().size(), 1u);
}

// The last argument names each case after its "name" member instead of its index.
INSTANTIATE_TEST_SUITE_P(Replies, ForumFailureTest,
                         ::testing::Values(ForumFailure{"withMessage", "数据库忙", "数据库忙"},
                                           ForumFailure{"withoutMessage", "", "获取社区分类列表失败"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The adverts come as a text instead of an array and the forums as a null value. Both leave their
// list empty without failing, and an empty list is asked for again, so each count reaches 2 after
// one return.
TEST_F(CommunityTabTest, AnEmptyOrMalformedListIsAskedForAgainEachShowing) {
    server.answer("getforumadlist", okWith("adlist", core::Value("none")));
    server.answer("getforumlist", okWith("forumlist", core::Value()));
    auto screen = openTab();
    EXPECT_EQ(screen->table().numberOfRowsInSection(0), 0);
    visitAndReturn();
    ASSERT_TRUE(settleRequests("getforumlist", 2));
    ASSERT_TRUE(settleRequests("getforumadlist", 2));
}

// The first forum has no "type" member and opens the topic list; the second has type "2" and opens
// the market. Both screens hide the bottom bar when pushed.
TEST_F(CommunityTabTest, AForumOpensItsTopicsAndTheMarketForumItsOwnTabBar) {
    server.answer("getforumadlist", okWith("adlist", core::Value::array()));
    answerForums(core::Value::array({forum("1", "家长交流区", ""), forum("5", "家长商城", "2")}));
    server.answer("gettopiclist", okWith("topiclist", core::Value::array()));
    auto screen = openTab();
    screen->table().tapRow(ui::IndexPath::forRow(0, 0));
    finishAnimations();
    auto* topics = dynamic_cast<themeShowViewController*>(nav->topViewController());
    ASSERT_NE(topics, nullptr) << "a forum without a type is an ordinary one";
    EXPECT_EQ(topics->getTitle(), "家长交流区");
    EXPECT_EQ(topics->id, "1");
    EXPECT_TRUE(topics->hidesBottomBarWhenPushed());
    // Back to the tab, so that the second row is tapped on the same table.
    nav->popViewController(false);
    finishAnimations();

    screen->table().tapRow(ui::IndexPath::forRow(1, 0));
    finishAnimations();
    auto* market = dynamic_cast<markeTabbar*>(nav->topViewController());
    ASSERT_NE(market, nullptr);
    EXPECT_TRUE(market->hidesBottomBarWhenPushed());
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "only the market's own bars show";
    flushRequests();
    // The one request is that of the ordinary forum opened before.
    EXPECT_EQ(requestsOf("gettopiclist").size(), 1u) << "the market's forum opens no topics";

    // Back on the community tab its bar shows again.
    nav->popViewController(false);
    finishAnimations();
    EXPECT_FALSE(nav->isNavigationBarHidden());
}

}  // namespace
