/*
 * Exercises a forum's topic list from its first page to the screens it opens. The tests script the
 * server, open a forum by id, act on rows, footer or compose button, and compare the requests sent
 * with the rows kept by the list. Rows are shared objects: a like changes the record in the list,
 * and the detail screen receives that same record. Writing a topic uses a shared tag as well: the
 * composer is given the list's own tag, and the list reads it when it shows again to decide
 * whether to reload.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommunityFixture.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "src/account/AccountLoginViewController.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/posts/community/themeShowTableViewCell.h"
#include "src/posts/community/themeShowViewController.h"
#include "src/posts/detail/gonggaoDetailViewController.h"
#include "tests/support/EventLoop.h"

namespace {

using postsamples::okWith;
using testsupport::Reply;

class TopicListTest : public CommunityFixture {
  protected:
    // The sign-in test adds the chat account with this same text; change the two together.
    void configure(AppConfig& config) override { config.chatPassword = "TST20240101"; }
    // The id is set before the list is shown, because the first page is asked for on showing and a
    // list without an id asks for nothing.
    std::shared_ptr<themeShowViewController> openForum(const std::string& id = "1") {
        auto list = ui::ViewController::create<themeShowViewController>();
        list->id = id;
        list->setTitle("家长交流区");
        show(list, "gettopiclist");
        return list;
    }
    // All topics stand in section 0, so the index is the row. A cell of another class makes the
    // cast throw.
    static themeShowTableViewCell& row(themeShowViewController& list, long index) {
        return dynamic_cast<themeShowTableViewCell&>(tableCell(list.table(), 0, index));
    }
    void answerTopics(const core::Value& page) { server.answer("gettopiclist", okWith("topiclist", page)); }
    // The bar item wraps a view of its own, and that view is what the tests tap.
    ui::View& composeButton(themeShowViewController& list) {
        return *list.navigationItem().rightBarButtonItem()->customView();
    }
};

// A page of 20 leaves the footer ready for more. The next one has 19 topics, which ends paging
// with 20 + 19 = 39 rows. The footer's load asks for page 2, with no scrolling needed in the test.
TEST_F(TopicListTest, AFullPageLetsTheNextLoadAndAShortOneEndsPaging) {
    server.answerSequence("gettopiclist",
                          {okWith("topiclist", topicPage(1, 20)), okWith("topiclist", topicPage(21, 19))});
    auto list = openForum("3");
    auto sent = requestsOf("gettopiclist");
    EXPECT_EQ(sent[0].field("forumid"), "3");
    EXPECT_EQ(sent[0].field("startpage"), "1");
    EXPECT_EQ(list->getTitle(), "家长交流区");
    auto& footer = *list->table().refreshFooter();
    EXPECT_FALSE(footer.hasNoMoreData());
    footer.beginRefreshing();
    ASSERT_TRUE(settleRequests("gettopiclist", 2));
    EXPECT_EQ(requestsOf("gettopiclist")[1].field("startpage"), "2");
    EXPECT_EQ(list->topics().size(), 39u);
    EXPECT_TRUE(footer.hasNoMoreData());
}

// The first page loads, the second is refused, the third comes as a text instead of an array. The
// refusal shows an error and leaves the footer usable, so the third request can be made. The
// malformed reply counts as a page without topics: the 20 rows stay and paging ends.
TEST_F(TopicListTest, ARefusedOrMalformedPageKeepsTheRows) {
    server.answerSequence("gettopiclist",
                          {okWith("topiclist", topicPage(1, 20)), postsamples::refused("500", ""),
                           okWith("topiclist", core::Value("x"))});
    auto list = openForum();
    list->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settleRequests("gettopiclist", 2));
    EXPECT_EQ(progressError(), "获取列表失败");
    EXPECT_EQ(list->topics().size(), 20u);
    // The error is closed before the next load is started.
    closeOverlays();
    list->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settleRequests("gettopiclist", 3));
    EXPECT_EQ(list->topics().size(), 20u);
    EXPECT_TRUE(list->table().refreshFooter()->hasNoMoreData());
}

// Shown without the fixture's show, which expects a request and would fail here.
TEST_F(TopicListTest, WithoutAForumNothingIsAsked) {
    auto list = ui::ViewController::create<themeShowViewController>();
    nav = showInNavigation(list);
    flushRequests();
    expectNothingSent("gettopiclist");
}

// Three rows cover the cases: every mark set, the essence mark at "2", and no "ishot" member at
// all. Badge 0 follows "ispic", badge 1 "isessence" and badge 2 "ishot". Visible badges are packed
// from the right, so a badge's place depends on which others are shown.
TEST_F(TopicListTest, BadgesStandFromTheRightAndMarkedTitlesAreRed) {
    core::Value all = topic(1, "2001");
    for (const char* key : {"ispic", "isessence", "ishot"}) all.set(key, "1");
    // Two leading line breaks, to show that one is taken off and the other kept.
    all.set("title", "\n\n三个标记");
    core::Value essenceTwo = topic(2, "2001");
    // A value other than "0" shows the badge, but this one leaves the title in its normal colour.
    essenceTwo.set("isessence", "2");
    core::Value noHot = topic(3, "2001");
    // Removed rather than set to "0": a missing member shows the badge.
    noHot.remove("ishot");
    answerTopics(core::Value::array({all, essenceTwo, noHot}));
    auto list = openForum();
    const double w = window->bounds().width();

    themeShowTableViewCell& first = row(*list, 0);
    EXPECT_EQ(first.titleLabel().text(), "\n三个标记") << "only one line break goes";
    EXPECT_EQ(first.titleLabel().textColor(), C("#dc0019"));
    // At a width of 320 the rightmost badge would start at 285. The next two end 8 before the
    // start of the one to their right.
    EXPECT_DOUBLE_EQ(first.badge(2).frame().x(), w - 35);
    EXPECT_DOUBLE_EQ(first.badge(1).frame().maxX() + 8, first.badge(2).frame().x());
    EXPECT_DOUBLE_EQ(first.badge(0).frame().maxX() + 8, first.badge(1).frame().x());
    // Two spaces, the reply count, then the time as the server sent it.
    EXPECT_EQ(first.replyLabel().text(), "  1回复 04-10 08:30");
    EXPECT_DOUBLE_EQ(first.replyLabel().frame().maxX(), w - 20);
    // The checks that follow hold for the narrow layout, so the test stops here if the window is
    // wide enough for one line.
    ASSERT_LT(w, themeShowTableViewCell::kOneLineWidth) << "a phone's width stacks the replies";
    // The author keeps the line with the likes; the replies and the time stand under them.
    EXPECT_DOUBLE_EQ(first.likeButton().frame().maxX(), w - 20);
    EXPECT_DOUBLE_EQ(first.likeButton().frame().y(), first.nameLabel().frame().y());
    EXPECT_GE(first.replyLabel().frame().y(), first.nameLabel().frame().maxY());
    EXPECT_GE(first.nameLabel().frame().width(), 60) << "room for a name of four characters";
    EXPECT_EQ(first.likeButton().title(), "(3)");

    themeShowTableViewCell& second = row(*list, 1);
    EXPECT_TRUE(second.badge(0).isHidden());
    EXPECT_FALSE(second.badge(1).isHidden());
    EXPECT_TRUE(second.badge(2).isHidden());
    // With the hot badge hidden, the essence badge takes the rightmost place, where the first row
    // has its hot badge.
    EXPECT_DOUBLE_EQ(second.badge(1).frame().x(), w - 35);
    EXPECT_EQ(second.titleLabel().textColor(), C("#343434"));

    EXPECT_FALSE(row(*list, 2).badge(2).isHidden()) << "only the text 0 hides a badge";
    EXPECT_EQ(list->table().rectForRow(ui::IndexPath::forRow(0, 0)).height(),
              themeShowTableViewCell::kStackedRowHeight);
    render("forum-topics");
}

// The sample topic has 3 likes. The reply carries a status and no count, so the 4 comes from the
// list itself, and both the record and the button must show it.
TEST_F(TopicListTest, ALikeFromTheRowChangesTheRowItself) {
    answerTopics(topicPage(1, 2));
    server.answer("assisttopic", okWith("status", core::Value("1")));
    auto list = openForum();
    tap(row(*list, 0).likeButton());
    ASSERT_TRUE(settleRequests("assisttopic", 1));
    EXPECT_EQ(requestsOf("assisttopic")[0].field("topicid"), "t1");
    EXPECT_EQ(list->topics().at(0)["assist"].toString(), "4");
    EXPECT_EQ(row(*list, 0).likeButton().title(), "(4)");
}

// The detail screen gets the topic's id, the kind of post, the forum's id and, as the place it
// came from, the list's title. The three replies are scripted beforehand because the detail screen
// asks for its own data as soon as it opens.
TEST_F(TopicListTest, ATopicOpensInTheDetailScreenWithItsOwnRow) {
    answerTopics(topicPage(1, 2));
    server.answer("gettopicinfo", okWith("topic", topic(1, "2001")));
    server.answer("getreplylist", okWith("replylist", core::Value::array()));
    auto list = openForum("4");
    list->table().tapRow(ui::IndexPath::forRow(0, 0));
    finishAnimations();
    auto* detail = dynamic_cast<gonggaoDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, "t1");
    EXPECT_EQ(detail->type, gonggaoDetailViewController::kTopic);
    // The same object, not an equal copy: a change made in the detail screen is then a change of
    // the list's row.
    EXPECT_TRUE(detail->data.isSameObject(list->topics().at(0)));
    EXPECT_EQ(detail->forumid, "4");
    EXPECT_EQ(detail->fromwhere, "家长交流区");
    // Lets the detail screen finish loading before the fixture is torn down.
    ASSERT_TRUE(settleRequests("getreplylist", 1));
}

// topicPage(1, 3) gives t2 to the signed-in parent, so row 0 cannot be swiped and row 1 can. After
// the refusal the 3 rows are unchanged; after the accepted delete t3 moves up to index 1.
TEST_F(TopicListTest, OnlyOnesOwnTopicIsDeletedAndARefusalKeepsIt) {
    answerTopics(topicPage(1, 3));
    auto list = openForum();
    EXPECT_FALSE(list->table().swipeToDelete(ui::IndexPath::forRow(0, 0)));
    server.answer("deletetopic", postsamples::refused("500", ""));
    ASSERT_TRUE(list->table().swipeToDelete(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(list->table().confirmDelete());
    ASSERT_TRUE(settleRequests("deletetopic", 1));
    EXPECT_EQ(requestsOf("deletetopic")[0].field("topicid"), "t2");
    EXPECT_EQ(progressError(), "删除话题失败");
    EXPECT_EQ(list->topics().size(), 3u);

    closeOverlays();
    // Replaces the refusal for the second attempt, whose request is number 2 because the first one
    // counts.
    server.answer("deletetopic", postsamples::okWith("result", core::Value::dictionary()));
    ASSERT_TRUE(list->table().swipeToDelete(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(list->table().confirmDelete());
    ASSERT_TRUE(settleRequests("deletetopic", 2));
    ASSERT_EQ(list->topics().size(), 2u);
    EXPECT_EQ(list->topics().at(1)["id"].toString(), "t3");
    EXPECT_EQ(list->table().numberOfRowsInSection(0), 2);
    EXPECT_EQ(requestsOf("gettopiclist").size(), 1u) << "no reload";
}

// Follows the whole path: compose while signed out, the question, the sign-in, the composer, and
// the return with and without a new topic.
TEST_F(TopicListTest, WritingATopicAsksForASignInFirstAndTheListReloadsOnceItWasPosted) {
    userInfoManager::shared().logOut();
    answerTopics(topicPage(1, 3));
    auto list = openForum("1");
    tap(composeButton(*list));
    ASSERT_NE(checkedAlert("提示", "发话题需要登录，现在登录么?", {"确定", "取消"}), nullptr);
    pressAlertButton("确定");
    finishAnimations();
    auto* login = loginPresentedBy(*nav);
    ASSERT_NE(login, nullptr);
    // The composer may not open yet: agreeing to sign in is not the same as being signed in.
    EXPECT_TRUE(opened.empty());

    // A real sign-in: the composer opens once it went through.
    server.answer("userlogin", Reply::json(R"({"code":"200","message":"登录成功","result":{"userid":"7",)"
                                           R"("username":"13800000001","name":"王芳","classid":"12"}})"));
    ASSERT_FALSE(chat->registerApp("test#parents", "pstore", chat::ChatServerConfig{}));
    // The account's name ends in the "userid" of the sign-in reply, 7. It is added before the
    // button is tapped, as the sign-in starts with that tap.
    chat->addAccount("zel7", "TST20240101");
    type(login->nameField(), "13800000001");
    type(login->passwordField(), "secret1");
    tap(login->loginButton());
    // Waits for the composer itself, since sign-in does more than handle the server's reply.
    ASSERT_TRUE(settle([&] { return !opened.empty(); }));
    EXPECT_TRUE(userInfoManager::shared().isLogin());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "newSubjectViewController");
    EXPECT_EQ(opened[0].properties["forumid"].toString(), "1");
    // The composer holds the list's own tag, so what it writes there reaches the list without a
    // callback.
    ASSERT_TRUE(opened[0].properties["refrshTag"].isSameObject(list->refrshTag));
    finishAnimations();

    // The composer posted: back on the list, page 1 again.
    answerTopics(topicPage(100, 4));
    // Writes what the composer would write after posting. The new page is scripted first, because
    // the return below asks for it at once.
    list->refrshTag.setString("1");
    // The list is the root of the stack, so this shows it again and makes it read the tag.
    nav->popToRootViewController(false);
    finishAnimations();
    ASSERT_TRUE(settleRequests("gettopiclist", 2));
    EXPECT_EQ(requestsOf("gettopiclist")[1].field("startpage"), "1");
    // The 4 new topics replace the 3 old ones; joined to them they would make 7.
    EXPECT_EQ(list->topics().size(), 4u);
    // The list puts the tag back after reading it; otherwise each later return would reload again.
    EXPECT_EQ(list->refrshTag.str(), "0");

    // Returning without a post only redraws.
    visitAndReturn();
    flushRequests();
    EXPECT_EQ(requestsOf("gettopiclist").size(), 2u);
}

// The base fixture has already signed the parent in, so the composer opens within the tap, with no
// question and no wait.
TEST_F(TopicListTest, SignedInTheComposerOpensAtOnce) {
    answerTopics(topicPage(1, 1));
    auto list = openForum("2");
    tap(composeButton(*list));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].properties["forumid"].toString(), "2");
}

}  // namespace
