/*
 * Runs the detail screen in its notice form against a local test server and checks what it shows,
 * what it sends and what it hands to other screens. A test sets the answers for the notice and its
 * replies, opens the screen through the fixture, and then taps, scrolls or pulls as a user would.
 * Values such as the record, the counts and the refresh flags are shared objects, so several tests
 * check that a change made in one place is seen in another. Tests that look at the header's layout
 * or tap in it first wait until its pictures and body are ready.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DetailFixture.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/itemHadSeeManager.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/views/ALplayViewController.h"
#include "src/posts/detail/gonggaoDetailHeaderView.h"
#include "src/posts/detail/replayListTableViewCell.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

using postsamples::okWith;
using ::testing::ElementsAre;

// Holds the sample notice and the steps common to these tests. The parameterized fixtures further
// down derive from it, so they use the same record and helpers.
class NoticeDetailTest : public DetailFixture {
  protected:
    // The open-day notice: two pictures of different shapes, a video, 16 likes, 45 replies.
    core::Value notice() {
        // The shapes are chosen for easy sums: 300 by 150 is half as high as wide, 100 by 200
        // twice as high. The layout test relies on both ratios.
        const std::string wide = postsamples::servePicture(server, "/upload/wide.png", 300, 150);
        const std::string tall = postsamples::servePicture(server, "/upload/tall.png", 100, 200);
        const std::string thumb = postsamples::servePicture(server, "/upload/thumb.png", 160, 90);
        return core::Value::dictionary(
            {{"id", "5301"},
             {"title", "家长开放日邀请"},
             {"type", "3"},
             {"datetime", "2026-04-10 08:30"},
             {"content", "<p>欢迎您<b>走进课堂</b>。</p>"},
             {"images", core::Value::array({core::Value::dictionary({{"imagepath", wide}}),
                                            core::Value::dictionary({{"imagepath", tall}})})},
             {"thumbnail", thumb},
             {"videopath", server.baseUrl() + "/upload/movie.mp4"},
             {"assist", "16"},
             {"status", "0"},
             {"reply", "45"},
             {"sign", "18"}});
    }
    // A later call replaces the answer for the requests that follow, which is how a test lets the
    // server's notice change while the screen is open.
    void answerNotice(const core::Value& record) {
        server.answer("getnoticecontinfo", okWith("notice", record));
    }
    // Each request for replies takes the next page of the list, whatever page number it asks for,
    // so the tests check the startpage field separately.
    void answerReplies(std::vector<core::Value> pages) {
        std::vector<testsupport::Reply> replies;
        for (const auto& page : pages) replies.push_back(okWith("replylist", page));
        server.answerSequence("getnoticereplylist", replies);
    }
    // The category goes into both properties. Tests that need the screen without a category, or
    // with the opener's row, don't use this helper.
    std::shared_ptr<gonggaoDetailViewController> openNotice(const std::string& category = "3") {
        return open(gonggaoDetailViewController::kNotice, "5301", [&](gonggaoDetailViewController& detail) {
            detail.gongGaoType = category;
            detail.noticeid = category;
        });
    }
    // Until the header has laid out its body and its pictures.
    void waitForHeader(gonggaoDetailViewController& detail) {
        // The waits build on each other: first the header and an image in each picture view, then
        // the delay after which the pictures are laid out, then the end of the body's loading.
        // With an empty picture list the first wait ends as soon as the header exists.
        settle([&] {
            auto header = detail.noticeHeader();
            if (!header) return false;
            for (const auto& picture : header->pictureViews()) {
                if (!picture->image()) return false;
            }
            return true;
        });
        // The extra 0.1 seconds carries the clock past the delay, not just up to it, so the
        // delayed layout has run before a test reads any frame.
        advanceSeconds(gonggaoDetailHeaderView::kPictureLayoutDelay + 0.1);
        settle([&] { return detail.noticeHeader() && !detail.noticeHeader()->bodyView().isLoading(); });
        layOut();
    }
    // The row is scrolled into view and laid out before its cell is fetched, since a table keeps
    // cells just for rows near the visible part. The cast is unchecked and relies on section 0
    // holding reply cells.
    replayListTableViewCell& row(gonggaoDetailViewController& detail, long index) {
        detail.table().scrollToRow(ui::IndexPath::forRow(index, 0), ui::TableViewScrollPosition::Middle,
                                   false);
        layOut();
        return static_cast<replayListTableViewCell&>(tableCell(detail.table(), 0, index));
    }
};

TEST_F(NoticeDetailTest, ShowsTheNoticeWithItsPicturesVideoAndCounts) {
    answerNotice(notice());
    answerReplies({postsamples::replyPage(1, 20)});
    auto detail = openNotice();
    waitForHeader(*detail);

    EXPECT_EQ(detail->getTitle(), "公告详情");
    auto header = detail->noticeHeader();
    ASSERT_TRUE(header);
    EXPECT_EQ(detail->table().tableHeaderView().get(), header.get());
    EXPECT_EQ(header->titleLabel().text(), "家长开放日邀请");
    // The time and the source share one label, with four spaces between them. The source text is
    // there even while the time is empty, as the advert test shows.
    EXPECT_EQ(header->timeLabel().text(), "2026-04-10 08:30    来自：班级公告");
    EXPECT_FALSE(header->videoView().isHidden());
    EXPECT_EQ(header->likeButton().title(), "(16)");
    EXPECT_EQ(header->replyButton().title(), "(45)");
    EXPECT_EQ(header->signButton().title(), "签到(18)");
    // The markup splits this sentence with a bold tag, so finding it whole shows that the plain
    // text joins the pieces without a gap.
    EXPECT_NE(header->bodyView().plainText().find("欢迎您走进课堂"), std::string::npos);

    // Each picture full width at its own shape, in order, 5 points apart, under the video.
    const double w = ui::Screen::bounds().width();
    ASSERT_EQ(header->pictureViews().size(), 2u);
    const ui::Rect wide = header->pictureViews()[0]->frame();
    const ui::Rect tall = header->pictureViews()[1]->frame();
    // The pictures leave 20 points of the screen's width free. On a screen 320 wide they would be
    // 300 wide, the first 150 high and the second 600.
    EXPECT_EQ(wide.width(), w - 20);
    EXPECT_DOUBLE_EQ(wide.height(), (w - 20) / 2);
    EXPECT_DOUBLE_EQ(tall.height(), (w - 20) * 2);
    EXPECT_DOUBLE_EQ(wide.minY(), header->videoView().frame().maxY() + 10);
    EXPECT_DOUBLE_EQ(tall.minY(), wide.maxY() + 5);
    EXPECT_GE(header->bodyView().frame().minY(), tall.maxY());
    EXPECT_DOUBLE_EQ(header->frame().height(), header->signButton().frame().maxY() + 8);

    // The opener's seen mark for the notice.
    EXPECT_TRUE(
        itemHadSeeManager::shared().isItemHadSeen(core::Value("itemtypegonggao7"), core::Value("5301")));
    viewtest::renderToFile(*window, "notice-detail");
}

TEST_F(NoticeDetailTest, PicturesWhoseSizeTheReplyGivesKeepTheirPlaceBeforeTheyCome) {
    core::Value record = notice();
    // Pictures that never come: one with its size, one without, one with a size that is none.
    const std::string missing = server.baseUrl() + "/upload/not-there";
    record.set(
        "images",
        core::Value::array({
            core::Value::dictionary(
                {{"imagepath", missing + "-1.jpg"}, {"width", "1200"}, {"height", "800"}}),
            core::Value::dictionary({{"imagepath", missing + "-2.jpg"}}),
            core::Value::dictionary({{"imagepath", missing + "-3.jpg"}, {"width", "wide"}, {"height", "0"}}),
        }));
    answerNotice(record);
    answerReplies({postsamples::replyPage(1, 3)});
    auto detail = openNotice();
    // The shared header wait can't be used here: it waits for an image in each picture view, and
    // these never get one.
    settle([&] { return detail->noticeHeader() && !detail->noticeHeader()->bodyView().isLoading(); });
    layOut();

    auto header = detail->noticeHeader();
    ASSERT_TRUE(header);
    ASSERT_EQ(header->pictureViews().size(), 3u);
    const double w = ui::Screen::bounds().width();
    const ui::Rect sized = header->pictureViews()[0]->frame();
    // For a screen 320 wide this is 300 * 800 / 1200, so 200 points are kept for a picture that
    // has not come.
    EXPECT_DOUBLE_EQ(sized.height(), (w - 20) * 800 / 1200) << "the place of the size given";
    EXPECT_EQ(header->pictureViews()[1]->frame().height(), 0) << "no size, no place until it comes";
    EXPECT_EQ(header->pictureViews()[2]->frame().height(), 0);
    EXPECT_GE(header->bodyView().frame().minY(), sized.maxY()) << "the text starts below the place";
}

// The end of the list is known from the length of a page. Two full pages of 20 leave the footer
// ready for more, and the third, with 5 replies, closes it at 45.
TEST_F(NoticeDetailTest, RepliesComePageByPageUntilAShortPage) {
    answerNotice(notice());
    answerReplies(
        {postsamples::replyPage(1, 20), postsamples::replyPage(21, 20), postsamples::replyPage(41, 5)});
    auto detail = openNotice();
    EXPECT_EQ(detail->replies().size(), 20u);
    EXPECT_EQ(requestsOf("getnoticereplylist")[0].field("startpage"), "1");
    EXPECT_EQ(requestsOf("getnoticereplylist")[0].field("contid"), "5301");

    auto& footer = *detail->table().refreshFooter();
    // Starts the footer's refresh directly, as a pull at the end of the list would. The request
    // counts below are totals since the screen opened, so the second page is request 2.
    footer.beginRefreshing();
    ASSERT_TRUE(settleRequests("getnoticereplylist", 2));
    EXPECT_EQ(requestsOf("getnoticereplylist")[1].field("startpage"), "2");
    // Every page load fetches the notice again too.
    EXPECT_EQ(requestsOf("getnoticecontinfo").size(), 2u);
    EXPECT_EQ(detail->replies().size(), 40u);
    EXPECT_FALSE(footer.hasNoMoreData());

    footer.beginRefreshing();
    ASSERT_TRUE(settleRequests("getnoticereplylist", 3));
    EXPECT_EQ(requestsOf("getnoticereplylist")[2].field("startpage"), "3");
    EXPECT_EQ(detail->replies().size(), 45u);
    EXPECT_TRUE(footer.hasNoMoreData()) << "a page of 5 is the last";

    server.clear();
    // With the end already known, one more pull must not ask for a fourth page.
    footer.beginRefreshing();
    expectNothingSent("getnoticereplylist");

    // The rows: floors as the app names them, and the last reply at the end of the list.
    EXPECT_EQ(row(*detail, 0).floorLabel().text(), "沙发");
    EXPECT_EQ(row(*detail, 1).floorLabel().text(), "板凳");
    EXPECT_EQ(row(*detail, 44).floorLabel().text(), "45楼");
    EXPECT_EQ(row(*detail, 44).contentLabel().text(), "第45条回复");
    // 45 rows of 90 points make 4050, and the content has to be taller than that.
    EXPECT_GT(detail->table().contentSize().height, 45 * 90.0);
}

TEST_F(NoticeDetailTest, APictureOpensTheViewerOnItAndTheVideoItsPlayer) {
    answerNotice(notice());
    answerReplies({postsamples::replyPage(1, 1)});
    auto detail = openNotice();
    waitForHeader(*detail);
    auto header = detail->noticeHeader();
    // A tap goes to a place on the screen, so the picture has to be scrolled into view first. The
    // same holds for the video below.
    reveal(detail->table(), *header->pictureViews()[1]);
    tap(*header->pictureViews()[1]);
    finishAnimations();
    XHImageViewer* shown = viewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->imgViews().size(), 2u);
    // Pages count from zero, so 1 is the second picture, the one tapped. The viewer still gets
    // both pictures, not just that one.
    EXPECT_EQ(shown->pageIndex(), 1);
    // The viewer lies over the window and would take the next tap, so it is closed before the
    // video is tried.
    shown->dismissWithAnimate();
    finishAnimations();

    reveal(detail->table(), header->videoView());
    tap(header->videoView());
    finishAnimations();
    auto* player = dynamic_cast<ALplayViewController*>(nav->presentedViewController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->url, server.baseUrl() + "/upload/movie.mp4");
    player->dismissViewController(false);
}

// The header is the same as for a playable video, and the address is judged when the video is
// tapped. The user then gets one hint and no player is presented.
TEST_F(NoticeDetailTest, AVideoAddressNamingALocalFilePlaysNothing) {
    core::Value record = notice();
    record.set("videopath", "file:///dev/zero");
    answerNotice(record);
    answerReplies({postsamples::replyPage(1, 1)});
    auto detail = openNotice();
    waitForHeader(*detail);
    auto header = detail->noticeHeader();
    reveal(detail->table(), header->videoView());
    tap(header->videoView());
    finishAnimations();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(hints(), std::vector<std::string>{"无法播放此文件"});
}

// The status in the server's answer decides the direction: 1 takes the count from 16 to 17 and the
// black icon, 0 brings back 16 and the plain one. The button is the same for both.
TEST_F(NoticeDetailTest, LikeAndUnlikeChangeTheNoticeItself) {
    core::Value record = notice();
    answerNotice(record);
    answerReplies({postsamples::replyPage(1, 3)});
    auto detail = openNotice();
    waitForHeader(*detail);
    auto header = detail->noticeHeader();
    reveal(detail->table(), header->likeButton());

    server.answer("assistnotice", testsupport::Reply::json(R"({"code":"200","message":"","status":"1"})"));
    tap(header->likeButton());
    ASSERT_TRUE(settleRequests("assistnotice", 1));
    EXPECT_EQ(requestsOf("assistnotice")[0].field("contid"), "5301");
    EXPECT_EQ(header->likeButton().title(), "(17)");
    EXPECT_EQ(header->likeButton().image()->name(), "zan_black");
    // The count lives in the record as text, so a header built again from the record shows the new
    // number.
    EXPECT_EQ(detail->data["assist"].str(), "17") << "the screen's record is the one liked";

    server.answer("assistnotice", testsupport::Reply::json(R"({"code":"200","message":"","status":"0"})"));
    tap(header->likeButton());
    ASSERT_TRUE(settleRequests("assistnotice", 2));
    EXPECT_EQ(header->likeButton().title(), "(16)");
    EXPECT_EQ(header->likeButton().image()->name(), "zan");
}

// Deleting takes two steps: the swipe, which is refused for a reply that isn't the parent's own,
// and the confirmation, which sends the request. Row indexes start at zero and floors at one, so
// row 4 is floor 5 with the id r5.
TEST_F(NoticeDetailTest, OnlyTheParentsOwnReplyCanBeDeleted) {
    answerNotice(notice());
    answerReplies({postsamples::replyPage(1, 6)});
    auto detail = openNotice();
    auto& table = detail->table();
    table.scrollToRow(ui::IndexPath::forRow(5, 0), ui::TableViewScrollPosition::Bottom, false);
    layOut();
    // Floor 5 is the parent's; floor 4 another parent's.
    EXPECT_FALSE(table.swipeToDelete(ui::IndexPath::forRow(3, 0)));
    ASSERT_TRUE(table.swipeToDelete(ui::IndexPath::forRow(4, 0)));

    server.answer("deletereply", testsupport::Reply::json(R"({"code":"200","message":""})"));
    ASSERT_TRUE(table.confirmDelete());
    ASSERT_TRUE(settleRequests("deletereply", 1));
    EXPECT_EQ(requestsOf("deletereply")[0].field("replyid"), "r5");
    // Six replies less one. What was the sixth moves up to index 4, which shows that the fifth was
    // taken out and not the last.
    ASSERT_EQ(detail->replies().size(), 5u);
    EXPECT_EQ(detail->replies().at(4)["id"].str(), "r6");
    finishAnimations();
    layOut();
    // Checked after the animation, when the table's own row count has to agree with the list
    // behind it.
    EXPECT_EQ(table.numberOfRowsInSection(0), 5);
}

TEST_F(NoticeDetailTest, ARefusedDeleteKeepsTheRowAndSaysWhy) {
    answerNotice(notice());
    answerReplies({postsamples::replyPage(1, 6)});
    auto detail = openNotice();
    // The refusal carries no message, so the screen falls back on its own text. The reply stays in
    // the list because it is taken out on the server's success, not on the tap.
    server.answer("deletereply", postsamples::refused("500", ""));
    detail->table().scrollToRow(ui::IndexPath::forRow(5, 0), ui::TableViewScrollPosition::Bottom, false);
    layOut();
    ASSERT_TRUE(detail->table().swipeToDelete(ui::IndexPath::forRow(4, 0)));
    ASSERT_TRUE(detail->table().confirmDelete());
    ASSERT_TRUE(settleRequests("deletereply", 1));
    EXPECT_EQ(progressError(), "删除回复失败");
    EXPECT_EQ(detail->replies().size(), 6u);
}

// The content holds a script, an image with an error handler, a click handler, a script link and a
// style sheet with a picture address. The words around them must still be readable.
TEST_F(NoticeDetailTest, TheBodyRunsNothingAndFetchesNothing) {
    core::Value record = notice();
    record.set("images", core::Value::array());
    // The address is on the test server, so a fetch by the page would be found among the recorded
    // requests.
    const std::string remote = server.baseUrl() + "/tracker.png";
    record.set("content", "<p>请阅读</p><script>document.title='x'</script><img src=\"" + remote +
                              "\" onerror=\"alert(1)\"><p onclick=\"steal()\">完</p>"
                              "<a href=\"javascript:alert(2)\">链接</a><style>p{background:url(" +
                              remote + ")}</style>");
    answerNotice(record);
    answerReplies({postsamples::replyPage(1, 1)});
    auto detail = openNotice();
    waitForHeader(*detail);
    const std::string text = detail->noticeHeader()->bodyView().plainText();
    EXPECT_NE(text.find("请阅读"), std::string::npos);
    EXPECT_NE(text.find("完"), std::string::npos);
    EXPECT_EQ(text.find("document.title"), std::string::npos) << "the script shows as text";
    // The script would set the title to x, so an empty title shows that it did not run.
    EXPECT_EQ(detail->noticeHeader()->bodyView().documentTitle(), "");
    // Requests still on their way are let through first. Otherwise a late fetch would be missed by
    // the loop below.
    flushRequests();
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/tracker.png") << "the page fetched";
}

// A web link of the body opens the in-app browser; a link to a local file or another program's
// address is no link at all.
TEST_F(NoticeDetailTest, AWebLinkInTheBodyOpensTheBrowserAndTheBodyStays) {
    // The first pair names its type because a list of bare braces gives the compiler no element
    // type to deduce. The other two are converted to it.
    for (const auto& [href, opens] : {std::pair<std::string, bool>{"https://example.org/rules", true},
                                      {"file:///etc/passwd", false},
                                      {"smb://127.0.0.1/share", false}}) {
        SCOPED_TRACE(href);
        core::Value record = notice();
        // Pictures are laid out above the body and would push it down, and the tap below doesn't
        // scroll to it first.
        record.set("images", core::Value::array());
        record.set("thumbnail", "");
        record.set("content", "<a href=\"" + href + "\">报名须知</a>");
        answerNotice(record);
        answerReplies({postsamples::replyPage(1, 1)});
        auto detail = openNotice();
        waitForHeader(*detail);
        ui::WebView& body = detail->noticeHeader()->bodyView();
        const ui::Rect frame = body.convertRect(body.bounds(), nullptr);
        // The link is the whole content, so its text begins near the body's upper left corner. A
        // point 30 across and 15 down from there is meant to fall on it.
        window->sendTap({frame.x() + 30, frame.y() + 15});
        finishAnimations();
        // A link that isn't opened leaves the detail screen on top. In either case the body keeps
        // its blank address, since the link is not followed inside it.
        EXPECT_EQ(nav->topViewController()->className(), opens ? "webViewController" : detail->className());
        EXPECT_EQ(body.currentURL(), "about:blank");
        // Each round pushes a new detail screen, so the stack goes back to the opener before the
        // next address is tried.
        nav->popToRootViewController(false);
        finishAnimations();
    }
}

// One row of the table below: the notice's category and the kind of user, then what the bar should
// show. An empty rightButton means that no right button is expected.
struct BarCase {
    const char* name;
    const char* category;
    bool education;
    bool signShown;
    const char* rightButton;
};

// Lets a failing test print the case by its name and not as raw bytes. The test framework finds
// this function by its argument type.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class NoticeBarTest : public NoticeDetailTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(NoticeBarTest, TheSecondButtonAndTheRightButtonFollowCategoryAndUser) {
    const BarCase& c = GetParam();
    // The user is changed before the screen opens, so the buttons are set up for the education
    // user from the start.
    if (c.education) userInfoManager::shared().logIn(postsamples::educationUser());
    answerNotice(notice());
    answerReplies({postsamples::replyPage(1, 1)});
    auto detail = openNotice(c.category);
    EXPECT_EQ(detail->secondButton().isHidden(), !c.signShown);
    EXPECT_EQ(detail->secondButton().title(), "签到");
    // Without the sign-in button the reply button is alone and moves to the middle of the bar, so
    // a bar 320 wide has its center at 160.
    if (!c.signShown) {
        EXPECT_DOUBLE_EQ(detail->replyButton().center().x, detail->bar().bounds().width() / 2);
    }
    EXPECT_EQ(detail->navigationItem().rightBarButtonItem() != nullptr, *c.rightButton != '\0');
}

// The sign-in button shows for category 3 and a parent. Category 2 hides it without adding a right
// button, and the education user with category 1 gets the right button in its place.
INSTANTIATE_TEST_SUITE_P(Cases, NoticeBarTest,
                         ::testing::Values(BarCase{"ClassNoticeForAParent", "3", false, true, ""},
                                           BarCase{"SchoolNotice", "2", false, false, ""},
                                           BarCase{"EducationOfficeUser", "1", true, false, "发公告"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoticeDetailTest, SignInOpensTheRosterWithTheNoticesOwnCount) {
    answerNotice(notice());
    answerReplies({postsamples::replyPage(1, 1)});
    auto detail = openNotice();
    tap(detail->secondButton());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "signinViewController");
    EXPECT_EQ(opened[0].properties["ID"].str(), "5301");
    // The roster gets the record's own value and not a copy, so a change it makes to the count is
    // seen in this screen's record. An equal text alone would not prove that.
    EXPECT_TRUE(opened[0].properties["signCount"].isSameObject(detail->data["sign"]));
}

TEST_F(NoticeDetailTest, AReplyRaisesTheCountAtOnceAndTheReloadBringsTheServersCount) {
    answerNotice(notice());
    answerReplies({postsamples::replyPage(1, 20)});
    auto detail = openNotice();
    tap(detail->replyButton());
    finishAnimations();
    ASSERT_EQ(opened.size(), 1u);
    // Copying the properties copies handles, not contents. Setting a flag through this copy
    // therefore changes the detail screen's own flag, which is how a composer reports back.
    const core::Value properties = opened[0].properties;
    EXPECT_EQ(opened[0].className, "replayViewController");
    EXPECT_EQ(properties["subject"].str(), "家长开放日邀请");
    EXPECT_EQ(properties["id"].str(), "5301");
    EXPECT_EQ(properties["replayWhat"].toInt(-1), 0);
    ASSERT_TRUE(properties["repayTag"].isSameObject(detail->repayTag));
    ASSERT_TRUE(properties["refrshTag"].isSameObject(detail->refrshTag));

    // The composer sets both flags and goes; the server now counts one more.
    core::Value updated = notice();
    // The new answers are in place before the flags are set and the composer is popped, because
    // coming back is what starts the reload.
    updated.set("reply", "46");
    answerNotice(updated);
    answerReplies({postsamples::replyPage(1, 20)});
    properties["repayTag"].setString("1");
    properties["refrshTag"].setString("1");
    nav->popViewController(true);
    finishAnimations();
    EXPECT_EQ(detail->data["reply"].str(), "46");
    ASSERT_TRUE(settleRequests("getnoticereplylist", 2));
    // Both flags return to 0 once they have been acted on, so showing the screen again later
    // doesn't count the reply or reload a second time.
    EXPECT_EQ(detail->refrshTag.str(), "0");
    EXPECT_EQ(detail->repayTag.str(), "0");
    EXPECT_EQ(requestsOf("getnoticereplylist").back().field("startpage"), "1");
    EXPECT_EQ(detail->replies().size(), 20u) << "the reload starts the list afresh";
    // Going back hands the refresh to the opener, which shares the flag.
    tap(*detail->navigationItem().leftBarButtonItem()->customView());
    EXPECT_EQ(detail->refrshTag.str(), "1");
}

// The value is shared with the screen, as an opener would share its label's count. After the
// header is reset it reads 18, the sign-ins, where it read 3 before; the 45 replies must not end
// up in it.
TEST_F(NoticeDetailTest, TheOpenersCountTextTakesTheNoticesSignCount) {
    answerNotice(notice());
    answerReplies({postsamples::replyPage(1, 1)});
    core::Value count = core::Value("3");
    auto detail = openNotice();
    detail->signCount = count;
    detail->restGongGaoDetailHeader();
    EXPECT_EQ(count.str(), detail->data["sign"].str()) << "the sign-ins, never the replies";
    EXPECT_NE(count.str(), detail->data["reply"].str());
}

struct FailureCase {
    const char* name;
    testsupport::Reply reply;
    const char* shown;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class NoticeFetchFailureTest : public NoticeDetailTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NoticeFetchFailureTest, SaysWhyAndKeepsTheOpenersRow) {
    server.answer("getnoticecontinfo", GetParam().reply);
    answerReplies({postsamples::replyPage(1, 2)});
    // Stands for the row the opener passes along. Its title must still be in the header after the
    // fetch has failed.
    core::Value row = core::Value::dictionary({{"id", "5301"}, {"title", "列表中的标题"}});
    auto detail = open(gonggaoDetailViewController::kNotice, "5301",
                       [&](gonggaoDetailViewController& d) { d.data = row; });
    settle([] { return ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Error; });
    EXPECT_EQ(progressError(), GetParam().shown);
    ASSERT_TRUE(detail->noticeHeader());
    EXPECT_EQ(detail->noticeHeader()->titleLabel().text(), "列表中的标题");
}

// The server's own message is shown when it has one. An empty message, a success without a notice
// and a closed connection all end in the same general text.
INSTANTIATE_TEST_SUITE_P(
    Replies, NoticeFetchFailureTest,
    ::testing::Values(FailureCase{"ServerMessage", postsamples::refused("404", "公告不存在"), "公告不存在"},
                      FailureCase{"NoMessage", postsamples::refused("500", ""), "获取公告详情失败"},
                      FailureCase{"NoNotice", testsupport::Reply::json(R"({"code":"200","message":""})"),
                                  "获取公告详情失败"},
                      FailureCase{"Closed", testsupport::Reply::closed(), "获取公告详情失败"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoticeDetailTest, AnAdvertOpensTheNoticeByClassNameAndShowsItOnceItComes) {
    // The delay leaves time to look at the screen before the notice comes. The screen is found by
    // class name, which works because the fixture registered it.
    server.answer("getnoticecontinfo", testsupport::Reply::delayed(300, okWith("notice", notice())));
    answerReplies({postsamples::replyPage(1, 1)});
    opener->publicAdScrollView(nullptr, core::Value::dictionary({{"type", "1"}, {"id", "5301"}}));
    finishAnimations();
    auto* detail = dynamic_cast<gonggaoDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, "5301");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    ASSERT_TRUE(detail->noticeHeader());
    // Before the notice has come its header shows empty fields, not placeholders.
    EXPECT_EQ(detail->noticeHeader()->timeLabel().text(), "    来自：班级公告");
    EXPECT_EQ(detail->noticeHeader()->likeButton().title(), "()");
    EXPECT_FALSE(detail->secondButton().isHidden()) << "no category: the sign-in shows";
    EXPECT_EQ(detail->navigationItem().rightBarButtonItem(), nullptr);
    ASSERT_TRUE(settleRequests("getnoticecontinfo", 1));
    EXPECT_EQ(detail->noticeHeader()->titleLabel().text(), "家长开放日邀请");
}

// The screen is pushed by hand because the fixture's open waits for two requests, and here none
// may be sent.
TEST_F(NoticeDetailTest, AnEmptyIdSendsNothing) {
    auto detail = ui::ViewController::create<gonggaoDetailViewController>();
    nav->pushViewController(detail, true);
    finishAnimations();
    expectNothingSent();
    EXPECT_EQ(detail->table().numberOfRowsInSection(0), 0);
}

}  // namespace
