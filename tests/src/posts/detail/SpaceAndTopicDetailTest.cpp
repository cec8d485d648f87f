/*
 * Opens the detail screen for a class-space post and for a topic against prepared server answers,
 * then checks the header, the replies, the bottom bar and sharing. The answers for the post and
 * for its reply list are registered before the screen opens, because opening it starts both
 * requests. Tests that read the header wait until the table has one and lay out first. Screens
 * that the detail screen asks for are collected in opened, where their class name and properties
 * can be read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DetailFixture.h"
#include "platform/share/ShareKit.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "src/common/controllers/itemHadSeeManager.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/posts/detail/PostShare.h"
#include "src/posts/detail/classZoneTableViewCell.h"
#include "src/posts/detail/huatiDetailHeaderView.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

using postsamples::okWith;
using ::testing::ElementsAre;

// The id must match the one the tests open, since requests and the seen mark are checked against
// it. Unlike a topic, this record has no shareurl.
core::Value spacePost() {
    return core::Value::dictionary({{"id", "6002"},
                                    {"userid", "7"},
                                    {"username", "芳芳"},
                                    {"headphoto", ""},
                                    {"datetime", "2026-03-12 18:20"},
                                    {"content", "植树节和孩子们一起种下了小树苗"},
                                    {"images", core::Value::array()},
                                    {"thumbnail", ""},
                                    {"videopath", ""},
                                    {"assist", "14"},
                                    {"status", "0"},
                                    {"reply", "2"}});
}

// The title varies because one test checks how leading line feeds are treated. The reply count "4"
// and the shareurl are values that later checks look for in the opener's row and in the share
// connectors.
core::Value topic(const std::string& title) {
    return core::Value::dictionary({{"id", "7001"},
                                    {"title", title},
                                    {"userid", "30"},
                                    {"username", "一鸣妈妈"},
                                    {"headphoto", ""},
                                    {"datetime", "04-12 21:30"},
                                    {"content", "一鸣每天写作业都要磨蹭到九点多。"},
                                    {"images", core::Value::array()},
                                    {"thumbnail", ""},
                                    {"videopath", ""},
                                    {"assist", "32"},
                                    {"status", "0"},
                                    {"reply", "4"},
                                    {"shareurl", "http://127.0.0.1:1/share/7001"}});
}

// Adds nothing to DetailFixture; it gives the class-space tests a suite name of their own.
class SpaceDetailTest : public DetailFixture {};

TEST_F(SpaceDetailTest, APostShowsAsItsRowInHeaderModeAndNeverOffersShare) {
    server.answer("getclassspaceinfo", okWith("space", spacePost()));
    server.answer("getspacereplylist", okWith("replylist", postsamples::replyPage(1, 2)));
    auto detail = open(gonggaoDetailViewController::kClassSpace, "6002");
    // The header is built from the server's answer, so its presence is the sign that the answer
    // has been worked in. Frames are read only after the layout that follows.
    settle([&] { return detail->table().tableHeaderView() != nullptr; });
    layOut();
    EXPECT_EQ(detail->getTitle(), "动态详情");
    EXPECT_EQ(requestsOf("getclassspaceinfo")[0].field("spaceid"), "6002");
    EXPECT_EQ(requestsOf("getspacereplylist")[0].field("spaceid"), "6002");
    EXPECT_TRUE(detail->secondButton().isHidden()) << "a class-space post has nothing to share";
    // With the share button hidden, the reply button moves to the middle of the bar.
    EXPECT_DOUBLE_EQ(detail->replyButton().center().x, detail->bar().bounds().width() / 2);
    EXPECT_EQ(detail->replies().size(), 2u);
    // Opening the post sets the seen mark under the same type and id that the list row looks up
    // for its red dot.
    EXPECT_TRUE(
        itemHadSeeManager::shared().isItemHadSeen(core::Value("itemtypekongjian7"), core::Value("6002")));

    // The table's header is a container with the cell as its first subview. The cast gives null
    // for any other kind of view, which the assertion below catches before the cell is used.
    auto* cell =
        dynamic_cast<classZoneTableViewCell*>(detail->table().tableHeaderView()->subviews().at(0).get());
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->redPoint->isHidden());
    EXPECT_NE(cell->textView()->plainText().find("植树节"), std::string::npos);
    // The container has to follow the cell's height, which is known only after the text has been
    // laid out.
    EXPECT_DOUBLE_EQ(detail->table().tableHeaderView()->frame().height(), cell->frame().height());
    EXPECT_EQ(detail->table().rectForHeaderInSection(0).height(), 15);
    finishAnimations();
    viewtest::renderToFile(*window, "space-detail");
}

TEST_F(SpaceDetailTest, TheRightButtonsSignInGoesOnWithTheComposerNotTheReply) {
    // The user is signed out before the screen opens, and the answers are registered after the
    // clear, so the post can still load with nobody signed in.
    userInfoManager::shared().logOut();
    server.clear();
    server.answer("getclassspaceinfo", okWith("space", spacePost()));
    server.answer("getspacereplylist", okWith("replylist", postsamples::replyPage(1, 1)));
    auto detail = open(gonggaoDetailViewController::kClassSpace, "6002");
    tap(*detail->navigationItem().rightBarButtonItem()->customView());
    finishAnimations();
    ASSERT_NE(loginPresentedBy(*nav), nullptr) << "the sign-in is asked for first";
    EXPECT_TRUE(opened.empty());
    // The sign-in screen tells its delegate once the user is in.
    userInfoManager::shared().logIn(postsamples::parent());
    // hadLogin takes no argument, so the screen itself has to remember which button asked for the
    // sign-in. The user is signed in first, as the real sequence has it, and the composer must
    // then open without a second tap.
    detail->hadLogin();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "newZoneViewController");
}

class TopicDetailTest : public DetailFixture {
  protected:
    // record is what the server answers, while row stands for the list row the user came from.
    // Assigning row to data shares the object, so what the screen writes there can be read back
    // through the caller's variable.
    std::shared_ptr<gonggaoDetailViewController> openTopic(const core::Value& record,
                                                           const core::Value& row) {
        server.answer("gettopicinfo", okWith("topic", record));
        server.answer("getreplylist", okWith("replylist", postsamples::replyPage(1, 4)));
        auto detail = open(gonggaoDetailViewController::kTopic, "7001", [&](gonggaoDetailViewController& d) {
            d.data = row;
            d.forumid = "1";
            d.fromwhere = "家长交流区";
        });
        settle([&] { return detail->table().tableHeaderView() != nullptr; });
        layOut();
        return detail;
    }
    // The cast is unchecked, so this may be used only on a topic screen whose table already has
    // its header, as openTopic ensures by waiting for it.
    static huatiDetailHeaderView& header(gonggaoDetailViewController& detail) {
        return static_cast<huatiDetailHeaderView&>(*detail.table().tableHeaderView()->subviews().at(0));
    }
};

TEST_F(TopicDetailTest, ATopicShowsItsForumAndWritesItsReplyCountIntoTheOpenersRow) {
    // The opener's row still says 3 while the server says 4, so a row that was not updated would
    // be noticed.
    core::Value row = core::Value::dictionary({{"id", "7001"}, {"reply", "3"}});
    auto detail = openTopic(topic("\n\n孩子写作业拖拉怎么办？"), row);
    EXPECT_EQ(detail->getTitle(), "话题详情");
    EXPECT_EQ(row["reply"].str(), "4");
    huatiDetailHeaderView& shown = header(*detail);
    EXPECT_EQ(shown.titleLabel().text(), "\n孩子写作业拖拉怎么办？") << "one line feed is dropped";
    EXPECT_EQ(shown.replyLine().text(), "4条回复");
    EXPECT_FALSE(shown.forumTag().isHidden());
    // The tag is built from fromwhere, the forum name openTopic hands over, with a space before it
    // and an arrow after it.
    EXPECT_EQ(shown.forumTag().text(), " 家长交流区 > ");
    EXPECT_EQ(shown.likeButton().title(), "(32)");
    // The closing line is the lowest part of the header, so its bottom edge gives the height the
    // table must reserve.
    EXPECT_DOUBLE_EQ(detail->table().tableHeaderView()->frame().height(), shown.closingLine().frame().maxY());
    EXPECT_FALSE(detail->secondButton().isHidden());
    EXPECT_EQ(detail->secondButton().title(), "分享");
    finishAnimations();
    viewtest::renderToFile(*window, "topic-detail");
}

TEST_F(TopicDetailTest, AVideoWithoutPicturesPutsTheReplyLineUnderIt) {
    core::Value record = topic("周末去哪儿");
    // The images array stays empty, so the video is the only thing between the text and the reply
    // line.
    record.set("thumbnail", postsamples::servePicture(server, "/t.png", 16, 9));
    record.set("videopath", "http://127.0.0.1:1/v.mp4");
    auto detail = openTopic(record, core::Value::dictionary());
    huatiDetailHeaderView& shown = header(*detail);
    ASSERT_TRUE(shown.videoView());
    // The video view's frame is relative to its own parent. Converting its bounds into the
    // header's coordinates makes the bottom edge comparable with the reply line, wherever the view
    // is nested.
    const double videoBottom = shown.videoView()->convertRect(shown.videoView()->bounds(), &shown).maxY();
    EXPECT_DOUBLE_EQ(shown.replyLine().frame().minY(), videoBottom + 10);
}

TEST_F(TopicDetailTest, ShareOffersTheFourTargetsWithTheTopicsTitleAndLink) {
    auto detail = openTopic(topic("推荐几本课外书"), core::Value::dictionary());
    tap(detail->secondButton());
    finishAnimations();
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    std::vector<std::string> titles;
    for (long i = 0; i < sheets[0]->numberOfButtons(); ++i)
        titles.push_back(sheets[0]->buttonTitleAtIndex(i));
    // The order matters as well as the titles, because the press below picks its target by index.
    EXPECT_THAT(titles, ElementsAre("微信好友", "微信朋友圈", "QQ", "QQ空间", "取消"));
    EXPECT_EQ(detail->sharer().text(), "推荐几本课外书");
    EXPECT_EQ(detail->sharer().link(), "http://127.0.0.1:1/share/7001");
    // The connectors carry the topic's link and the configured credentials.
    EXPECT_EQ(share::ShareKit::shared().wechatRedirectUrl(), "http://127.0.0.1:1/share/7001");
    EXPECT_EQ(share::ShareKit::shared().qqRedirectUrl(), "http://127.0.0.1:1/share/7001");
    EXPECT_EQ(share::ShareKit::shared().appKey(), AppConfig::shared().shareAppKey);
    // Index 0 is 微信好友. WeChat is not installed where the test runs, so the user gets a hint
    // instead of a share.
    sheets[0]->pressButton(0);
    finishAnimations();
    EXPECT_THAT(hints(), ElementsAre("您还没有安装微信"));
}

TEST_F(TopicDetailTest, TheRightButtonWritesATopicInTheSameForum) {
    auto detail = openTopic(topic("推荐几本课外书"), core::Value::dictionary());
    tap(*detail->navigationItem().rightBarButtonItem()->customView());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "newSubjectViewController");
    // The forum is the one openTopic set on the screen, handed on so that the new topic lands in
    // the same place.
    EXPECT_EQ(opened[0].properties["forumid"].str(), "1");
    // The composer must get the same flag object, not an equal one; otherwise a change made there
    // would not reach this screen.
    EXPECT_TRUE(opened[0].properties["refrshTag"].isSameObject(detail->refrshTag));
}

}  // namespace
