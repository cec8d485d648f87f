/*
 * Drives the class tab through scripted server replies and checks what the parent sees and what
 * was sent. The user record first decides between the cover and the class; then come the icons and
 * adverts, the paging of the feed, and the single row with its counts, its like and the notice it
 * opens. A test signs in, sets its answers, shows the tab and waits for the requests to settle
 * before it looks. Rows are told apart by id, so the ids reveal which reply filled the feed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ClassHomeFixture.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/home/joinCalssView.h"
#include "src/common/views/PublicAdScrollView.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ProcessMemory.h"

namespace {

class ClassTabTest : public ClassHomeFixture {
  protected:
    // The row's cell, scrolled into sight.
    classTableViewCell& cell(long row) {
        // Scrolling and layout come first so that the table has a cell for the row when it is
        // asked for. A cell of another type makes the reference cast throw and fails the test.
        tab->table().scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::None, false);
        layOut();
        return dynamic_cast<classTableViewCell&>(tableCell(tab->table(), 0, row));
    }
    // The ids in feed order, so front() tells which page stands first.
    std::vector<std::string> ids() const {
        std::vector<std::string> found;
        for (const auto& item : tab->feed().items()) found.push_back(item["id"].str());
        return found;
    }
};

// The gate ------------------------------------------------------------------------------------

struct GateCase {
    // Names both the test instance and the picture it renders.
    const char* name;
    const char* joinclass;
    // With cover false the other two are not looked at, as the checks on button and label run only
    // under a cover.
    bool cover, button, waiting;
};

class GateTest : public ClassTabTest, public testing::WithParamInterface<GateCase> {};

// Runs once for each record. The covered branch proves that no feed or advert request left the
// tab; the open branch proves that the first page was asked for with the record's class and user.
TEST_P(GateTest, TheRecordDecidesBetweenTheCoverAndTheClass) {
    const GateCase& c = GetParam();
    signIn(c.joinclass);
    // The delegate is shared by all tests and may still hold a class id. It is emptied after the
    // sign-in, so "101" further down must have been set by opening the tab.
    baseAppDelegate::shared().setClassID("");
    openClassTab();
    ui::View* cover = tab->cover();
    // A joined parent's tab may have no cover at all, so a null cover counts as hidden.
    ASSERT_EQ(cover != nullptr && !cover->isHidden(), c.cover);
    if (c.cover) {
        EXPECT_EQ(!tab->coverJoinButton()->isHidden(), c.button);
        ui::Label* waiting = tab->coverWaitingLabel();
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(!waiting->isHidden(), c.waiting);
        EXPECT_EQ(waiting->text(), classViewController::kWaitingText);
        expectNothingSent("getclasshomelist");
        expectNothingSent("getclassadlist");
        EXPECT_EQ(baseAppDelegate::shared().classID(), "");
        EXPECT_FALSE(tab->table().refreshHeader()->isRefreshing()) << "a pull-down without a feed ends";
        render(std::string("class-gate-") + c.name);
    } else {
        EXPECT_EQ(baseAppDelegate::shared().classID(), "101");
        ASSERT_FALSE(requestsOf("getclasshomelist").empty());
        const auto request = requestsOf("getclasshomelist").back();
        EXPECT_EQ(request.field("classid"), "101");
        EXPECT_EQ(request.field("startpage"), "1");
        // Twenty is also what page() is given for a full first page; a reply with fewer rows
        // counts as the last one.
        EXPECT_EQ(request.field("pagecount"), "20");
        EXPECT_EQ(requestsOf("getclassadlist").back().field("userid"), "1001");
        EXPECT_EQ(tab->feed().size(), 20u);
        EXPECT_EQ(tab->getTitle(), "三年级二班");
    }
}

// "7" stands for a value the tab has no case for: it is treated like "0", with the join button and
// no waiting text.
INSTANTIATE_TEST_SUITE_P(Records, GateTest,
                         testing::Values(GateCase{"NotJoined", "0", true, true, false},
                                         GateCase{"Waiting", "2", true, false, true},
                                         GateCase{"Joined", "1", false, false, false},
                                         GateCase{"Unknown", "7", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassTabTest, ASignInThatJoinedTakesTheCoverAway) {
    signIn("0");
    openClassTab();
    ASSERT_FALSE(tab->cover()->isHidden());
    // Forgets the requests so far, so that the count below covers only what the sign-in causes.
    // The feed answer set by openClassTab is still the one that fills the list.
    server.clear();

    // The record changes before the notification goes out, as the tab reads it when it reacts.
    signIn("1");
    core::NotificationCenter::defaultCenter().post("hadlogin");
    ASSERT_TRUE(settle());
    layOut();
    EXPECT_TRUE(tab->cover()->isHidden());
    EXPECT_EQ(baseAppDelegate::shared().classID(), "101");
    EXPECT_EQ(tab->feed().size(), 20u);
    // Exactly one request: taking the cover away and loading the feed must not each ask for the
    // first page.
    EXPECT_EQ(requestsOf("getclasshomelist").size(), 1u);
    render("class-home");
}

TEST_F(ClassTabTest, WhileWaitingTheJoinButtonOnlyExplains) {
    signIn("2");
    openClassTab();
    // Called directly, because the button that leads here is hidden while an application waits.
    tab->join();
    checkedAlert("", "您的申请已经在审核中，请耐心等待", {"确定"});
    EXPECT_EQ(tab->joinForm()->superview(), nullptr) << "no form while waiting";
}

// A screen height with the header and carousel heights expected for it.
struct HeaderCase {
    double screenHeight, header, carousel;
};

class HeaderHeightTest : public ClassTabTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderHeightTest, FollowsTheScreen) {
    // The screen and the window get their size before the tab is created, so the header is built
    // for the new height. The width stays 375, which leaves the height as the only difference
    // between the cases.
    ui::Screen::setBounds(ui::Rect(0, 0, 375, GetParam().screenHeight));
    window->setFrame(ui::Screen::bounds());
    signIn("1");
    openClassTab();
    ui::View* header = tab->table().tableHeaderView().get();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame().height(), GetParam().header);
    EXPECT_EQ(tab->adScrollView().frame().height(), GetParam().carousel);
}

// What remains of the header below a carousel of 200, 175 or 150 is 90, 85 or 80, so both heights
// shrink, but not by the same amount.
INSTANTIATE_TEST_SUITE_P(Screens, HeaderHeightTest,
                         testing::Values(HeaderCase{736, 290, 200}, HeaderCase{667, 260, 175},
                                         HeaderCase{568, 230, 150}));

// Entries and adverts ---------------------------------------------------------------------------

TEST_F(ClassTabTest, EachIconOpensItsScreenByClassNameWhenTheClassExists) {
    signIn("1");
    openClassTab();
    // Has to list as many titles as entries() has entries, in the same order, since the loop
    // indexes it by entry.
    const char* titles[] = {"公告", "空间", "相册", "通讯录", "家长会"};
    for (std::size_t i = 0; i < classViewController::entries().size(); ++i) {
        EXPECT_EQ(classViewController::entries()[i].imageTitle, std::string(titles[i]));
        ui::Button* button = tab->iconButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->tag(), classViewController::kIconButtonTag + long(i));
        const std::string name = classViewController::entries()[i].jumpViewController;
        // Emptied for each icon, so that the checks below see only what this tap opened.
        opened.clear();
        tap(*button);
        finishAnimations();
        if (name == "gonggaoMainListViewController" || name == "albumListViewController") {
            ASSERT_EQ(opened.size(), 1u) << name;
            EXPECT_EQ(opened[0].className, name);
            EXPECT_EQ(opened[0].properties["ID"].str(), "101") << "the class of the user record";
            ASSERT_EQ(nav->viewControllers().size(), 2u) << name;
            EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
            // Back to the root alone, so that the next icon again starts from a stack of one.
            nav->popViewController(false);
            finishAnimations();
            // Shown again, the tab reloads its feed behind the busy overlay.
            ASSERT_TRUE(settle());
        } else {
            // A screen this build has no class for opens nothing.
            EXPECT_TRUE(opened.empty()) << name;
            EXPECT_EQ(nav->viewControllers().size(), 1u) << name;
        }
    }
}

TEST_F(ClassTabTest, AdvertsFillTheCarouselAndOpenWhatTheySay) {
    signIn("1");
    const core::Value ads = core::Value::array(
        {core::Value::dictionary({{"id", "5301"}, {"type", "1"}, {"title", "开放日"}, {"imagepath", ""}}),
         core::Value::dictionary({{"id", "902"}, {"type", "2"}, {"title", "安全周"}, {"imagepath", ""}})});
    // Set by hand because openClassTab always answers with an empty advert list.
    server.answer("getclassadlist", ok(core::Value::dictionary({{"adlist", ads}})));
    server.answer("getclasshomelist", feed(page(3)));
    tab = ui::ViewController::create<classViewController>();
    nav = showInNavigation(tab);
    ASSERT_TRUE(settle());
    EXPECT_EQ(tab->adScrollView().titleLb()->text(), "开放日") << "the first advert shows";
    // The carousel's callback is called directly with the advert, so the test does not depend on
    // which page is in front.
    tab->publicAdScrollView(tab->adScrollView(), ads.at(0));
    finishAnimations();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "gonggaoDetailViewController");
    tab->publicAdScrollView(tab->adScrollView(), ads.at(1));
    // The count is not reset after the first advert, so still 1 means that the second added
    // nothing.
    EXPECT_EQ(opened.size(), 1u) << "an advert of type 2 opens nothing";
}

// Numbers past what 64 bits or a double hold leave the rest of a reply readable: the feed shows;
// a reply that cannot be read at all says so instead of leaving the tab blank.
TEST_F(ClassTabTest, NumbersOutOfRangeLeaveTheFeedReadableAndAnUnreadableOneSaysSo) {
    signIn("1");
    // The page is turned into text because numbers like these have to reach the parser as raw
    // digits. The extra row goes in just before the closing bracket, which makes 21 rows.
    std::string rows = core::json::write(page(20));
    rows.insert(rows.size() - 1,
                R"(,{"id":123456789012345678901234567890,"title":"大数","assist":1e400,"reply":-1e999})");
    // 18446744073709551616 is 2 to the power of 64, one more than an unsigned 64-bit integer
    // holds; 1e400 in the feed lies beyond the largest double, about 1.8e308.
    server.answer("getclassadlist",
                  testsupport::Reply::json(R"({"code":"200","adlist":[],"count":18446744073709551616})"));
    server.answer("getclasshomelist",
                  testsupport::Reply::json(
                      R"({"code":"200","classname":"三年级二班","total":1e400,"contentlist":)" + rows + "}"));
    tab = ui::ViewController::create<classViewController>();
    nav = showInNavigation(tab);
    ASSERT_TRUE(settle());
    layOut();
    ASSERT_EQ(tab->feed().size(), 21u);
    EXPECT_EQ(tab->getTitle(), "三年级二班");
    // All thirty digits survive; an id that went through a double would have lost the lower ones.
    EXPECT_EQ(tab->feed().at(20)["id"].str(), "123456789012345678901234567890");
    EXPECT_TRUE(progressError().empty());

    // The first text is broken by its number, as JSON allows no fraction after an exponent; the
    // second by the byte 0xff, which never occurs in UTF-8.
    for (const char* unreadable :
         {R"({"code":"200","contentlist":[1e400.5]})", "{\"code\":\"200\",\"contentlist\":[\"\xff\"]}"}) {
        server.answer("getclasshomelist", testsupport::Reply::json(unreadable));
        tab->table().refreshHeader()->beginRefreshing();
        ASSERT_TRUE(waitForReply());
        EXPECT_EQ(progressError(), "获取班级公告失败") << unreadable;
        // The failed reload leaves the earlier 21 rows in place.
        EXPECT_EQ(tab->feed().size(), 21u);
        // Closes the error message, so the next round cannot pass on the text of this one.
        closeOverlays();
    }
}

// A server that lists its one advert a hundred thousand times: the tab shows its class and the
// carousel, the picture is asked for once however far the carousel turns, and the memory stays
// within a bound of what the tab held before.
TEST_F(ClassTabTest, AHundredThousandAdvertsShowWithOnePictureRequestAndBoundedMemory) {
    signIn("1");
    openClassTab();
    // Measured with one tab already open, so what any open tab costs is not counted as growth.
    const long atRest = testsupport::residentMegabytes();
    // Short entries, as a reply is read only up to its size limit.
    server.answerPath(
        "/a", testsupport::Reply::raw(ui::Image::solidColor(ui::Color::green(), {750, 350})->pngData(),
                                      "image/png"));
    const std::string entry = R"({"imagepath":")" + server.baseUrl() + R"(/a"})";
    std::string adlist =
        R"({"code":"200","adlist":[{"title":"开放日","imagepath":")" + server.baseUrl() + R"(/a"})";
    // Starts at 1 because the titled advert is already in the text: 1 + 99,999 makes the hundred
    // thousand.
    for (int i = 1; i < 100000; ++i) adlist += "," + entry;
    server.answer("getclassadlist", testsupport::Reply::json(adlist + "]}"));
    server.answer("getclasshomelist", feed(page(20)));
    tab = ui::ViewController::create<classViewController>();
    nav = showInNavigation(tab);
    ASSERT_TRUE(settle());
    layOut();

    PublicAdScrollView& carousel = tab->adScrollView();
    // A reply this large is read off the main thread.
    ASSERT_TRUE(testsupport::waitUntil([&] { return carousel.ringCount() > 0; }));
    // The ring has two places more than there are adverts: 100,000 + 2.
    EXPECT_EQ(carousel.ringCount(), 100002);
    EXPECT_EQ(carousel.titleLb()->text(), "开放日");
    // Searches the pages by tag, as the carousel keeps at most three of them and their order is
    // not relied on.
    auto pictureShown = [&] {
        for (auto* page : carousel.pages())
            if (page->tag() == 1 && page->imageView().image()) return true;
        return false;
    };
    // The picture has to be there before the carousel turns; a request made later would then be a
    // second one and show in the count.
    ASSERT_TRUE(testsupport::waitUntil(pictureShown));
    for (int i = 0; i < 10; ++i) {
        // Turns the carousel by hand instead of waiting for its timer, and lets each turn finish
        // before the next.
        carousel.timerRunads();
        finishAnimations();
    }
    // Gives requests and work started by the last turns time to happen before memory and requests
    // are counted.
    testsupport::spinEventLoop(50);
    // At most 100 megabytes over the first reading, which leaves about a kilobyte for each advert.
    EXPECT_LT(testsupport::residentMegabytes() - atRest, 100);
    EXPECT_LE(carousel.pages().size(), 3u);
    std::size_t pictureRequests = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& request : server.requests()) pictureRequests += request.path == "/a";
    EXPECT_EQ(pictureRequests, 1u);
    EXPECT_EQ(tab->feed().size(), 20u);
    EXPECT_EQ(tab->getTitle(), "三年级二班");
    EXPECT_TRUE(tab->cover() == nullptr || tab->cover()->isHidden());
    render("class-home-many-adverts");
}

// The feed ---------------------------------------------------------------------------------------

TEST_F(ClassTabTest, PagesFollowEachOtherUntilAShortOneAndAPullDownStartsAfresh) {
    signIn("1");
    openClassTab(page(20));
    // Twenty rows fill the page, so more may follow and page 2 is next.
    EXPECT_EQ(tab->nextPage(), 2);
    server.answer("getclasshomelist", feed(page(5, 21)));
    pullUp();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getclasshomelist").back().field("startpage"), "2");
    EXPECT_EQ(tab->feed().size(), 25u);
    // Five rows are fewer than the twenty asked for, which marks the end of the feed.
    EXPECT_TRUE(tab->table().refreshFooter()->hasNoMoreData());

    const auto sent = requestsOf("getclasshomelist").size();
    pullUp();
    // Lets a request that was wrongly started reach the server; without it the count could match
    // merely because it was read too early.
    flushRequests();
    EXPECT_EQ(requestsOf("getclasshomelist").size(), sent) << "the last page was seen";
    EXPECT_FALSE(tab->table().refreshFooter()->isRefreshing());

    // Ids from 100 tell the new rows from the old. The size must be 20 and not 45, as a first page
    // replaces the list.
    server.answer("getclasshomelist", feed(page(20, 100)));
    tab->table().refreshHeader()->beginRefreshing();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getclasshomelist").back().field("startpage"), "1");
    EXPECT_EQ(tab->feed().size(), 20u);
    EXPECT_EQ(ids().front(), "100");
    EXPECT_FALSE(tab->table().refreshFooter()->hasNoMoreData());
    EXPECT_FALSE(tab->table().refreshHeader()->isRefreshing());
}

// Three first pages are told apart by their ids: 900 is what the tab shows at first, 1 the late
// reply and 500 the one that has to win.
TEST_F(ClassTabTest, ALateReplyForAnEarlierFirstPageIsDropped) {
    signIn("1");
    openClassTab(page(20, 900));
    // Starts the count of requests at zero, so the waits below can ask for exactly one and then
    // two.
    server.clear();
    // A sign-in's first page answers late; a pull-down's, asked after it, at once.
    server.answerSequence("getclasshomelist",
                          {testsupport::Reply::delayed(400, feed(page(20, 1))), feed(page(20, 500))});
    core::NotificationCenter::defaultCenter().post("hadlogin");
    // The sign-in's request must have reached the server before the pull-down starts, since the
    // replies are handed out in order of arrival and the slow one is meant for the first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return requestsOf("getclasshomelist").size() == 1; }));
    tab->table().refreshHeader()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitUntil([&] { return requestsOf("getclasshomelist").size() == 2; }));
    // Waits for the slow reply too; the checks mean nothing until it has arrived and had its
    // chance to change the list.
    ASSERT_TRUE(testsupport::waitUntil([] { return net::HttpClient::shared().inFlight() == 0; }));
    testsupport::spinEventLoop(50);
    EXPECT_EQ(tab->feed().size(), 20u) << "the first page came once";
    // An id of 1 here would mean that the late page had replaced the newer one, and 40 rows that
    // both had been added.
    EXPECT_EQ(ids().front(), "500");
    EXPECT_FALSE(tab->table().refreshHeader()->isRefreshing());
}

TEST_F(ClassTabTest, AFailedPageSaysWhyAndKeepsTheRows) {
    signIn("1");
    openClassTab(page(20));
    // A refusal brings its own message, which is shown as it is. A closed connection brings none,
    // so the tab falls back on its own text.
    for (const auto& [reply, text] : {std::pair{refused("班级已解散"), "班级已解散"},
                                      std::pair{testsupport::Reply::closed(), "获取班级公告失败"}}) {
        server.answer("getclasshomelist", reply);
        tab->table().refreshHeader()->beginRefreshing();
        ASSERT_TRUE(waitForReply());
        EXPECT_EQ(progressError(), text);
        EXPECT_EQ(tab->feed().size(), 20u);
        EXPECT_FALSE(tab->table().refreshHeader()->isRefreshing());
        closeOverlays();
    }
    // The next pull-up asks for the page after those shown.
    server.answer("getclasshomelist", feed(page(3, 21)));
    pullUp();
    ASSERT_TRUE(settle());
    // Two failed first pages leave the page number at 2, so the three new rows join the twenty
    // shown.
    EXPECT_EQ(requestsOf("getclasshomelist").back().field("startpage"), "2");
    EXPECT_EQ(tab->feed().size(), 23u);
}

TEST_F(ClassTabTest, ARowShowsItsKindAndCounts) {
    signIn("1");
    // The rows get type "1", "2", "3" and none. The last one checks the fallback, which shares its
    // badge with "3", and its status "1" picks the dark like picture.
    core::Value rows = page(4);
    rows.at(1).set("type", "2");
    rows.at(2).set("type", "3");
    rows.at(3).remove("type");
    rows.at(3).set("status", "1");
    openClassTab(rows);
    const char* badges[] = {"公告", "动态", "通知", "通知"};
    for (long i = 0; i < 4; ++i) EXPECT_EQ(cell(i).lableIcon().text(), badges[i]) << i;
    classTableViewCell& first = cell(0);
    EXPECT_EQ(first.labelTitle().text(), "第1条：家长开放日");
    EXPECT_EQ(first.labelUserName().text(), "刘老师");
    EXPECT_EQ(first.lableTime().text(), "04-10 08:30");
    // The three counts of row() differ, so a number on the wrong button would show.
    EXPECT_EQ(first.btnZan().title(), "(3)");
    EXPECT_EQ(first.btnPinglun().title(), "(45)");
    EXPECT_EQ(first.btnQiandao().title(), "签到(18)");
    EXPECT_EQ(first.btnZan().image(ui::ControlStateNormal)->name(), "zan");
    EXPECT_EQ(cell(3).btnZan().image(ui::ControlStateNormal)->name(), "zan_black");
    // The counts that only show numbers open nothing.
    tap(first.btnQiandao());
    tap(first.btnPinglun());
    finishAnimations();
    EXPECT_TRUE(opened.empty());
}

TEST_F(ClassTabTest, CountsKeepTheirPlacesAndGrowForLargeNumbersWithoutMeetingTheTime) {
    signIn("1");
    core::Value rows = page(3);
    // Only the middle row gets large counts, so the same table also holds a row with small ones to
    // compare.
    rows.at(1).set("assist", "980");
    rows.at(1).set("reply", "1520");
    rows.at(1).set("sign", "1520");
    openClassTab(rows);
    const double w = ui::Screen::bounds().width();
    // Small counts stand where the row's layout puts them: 60 wide, 18 apart, from the right.
    classTableViewCell& small = cell(0);
    EXPECT_EQ(small.btnQiandao().frame().maxX(), w - 18);
    if (w >= 375) {
        // Three buttons of 60 take 180, two gaps and the right margin of 18 take 54. At a width of
        // 375 the like button therefore starts at 141, and the other two at 219 and 297.
        EXPECT_EQ(small.btnZan().frame(), ui::Rect(w - 180 - 54, small.lableTime().frame().minY(), 60, 20));
    }
    // Large ones are as wide as their titles need; none runs into the time.
    classTableViewCell& large = cell(1);
    // Taken from the width of the text and not from the label's frame, which may reach further
    // than what is drawn.
    const double timeEnd = large.lableTime().frame().minX() + large.lableTime().sizeThatFits({0, 0}).width;
    for (ui::Button* counter : {&large.btnZan(), &large.btnPinglun(), &large.btnQiandao()}) {
        SCOPED_TRACE(counter->title());
        // Rounded up, so that a frame in whole points is never a fraction too narrow for its
        // title.
        EXPECT_GE(counter->frame().width(), std::ceil(counter->sizeThatFits({0, 0}).width));
        EXPECT_GE(counter->frame().minX(), timeEnd);
        EXPECT_LE(counter->frame().maxX(), w);
    }
    // The counters stand in the order like, replies, sign, and may touch but not overlap.
    EXPECT_LE(large.btnZan().frame().maxX(), large.btnPinglun().frame().minX());
    EXPECT_LE(large.btnPinglun().frame().maxX(), large.btnQiandao().frame().minX());
}

TEST_F(ClassTabTest, ARowOpensTheNoticeWithItsOwnSignCount) {
    signIn("1");
    core::Value rows = page(3);
    // This row has id "2" and noticeid "3", so the checks below can tell the two apart.
    rows.at(1).set("type", "2");
    openClassTab(rows);
    tap(cell(1).lableDetail());
    finishAnimations();
    ASSERT_EQ(opened.size(), 1u);
    const core::Value& properties = opened[0].properties;
    const core::Value row = tab->feed().at(1);
    EXPECT_EQ(opened[0].className, "gonggaoDetailViewController");
    // The fallback of -1 keeps a missing type from passing as 0.
    EXPECT_EQ(properties["type"].toInt(-1), 0) << "a post opens as a notice like any row";
    EXPECT_EQ(properties["ID"].str(), "2");
    EXPECT_EQ(properties["noticeid"].str(), "3");
    EXPECT_EQ(properties["gongGaoType"].str(), "3");
    // Compares identity and not content: a copy with equal fields fails here, and changes made to
    // it would not reach the list.
    EXPECT_TRUE(properties["data"].isSameObject(row)) << "the list's own row";
    EXPECT_TRUE(properties["signCount"].isSameObject(row["sign"])) << "the sign count, never the replies";
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
}

TEST_F(ClassTabTest, ALikeChangesTheListsOwnRow) {
    signIn("1");
    core::Value rows = page(2);
    rows.at(0).set("assist", "0");
    openClassTab(rows);
    // The replies carry a status and no count, so the tab has to work out the new number itself: 0
    // to 1 for the like, back to 0 when it is taken away.
    server.answerSequence("assistnotice", {ok(core::Value::dictionary({{"status", "1"}})),
                                           ok(core::Value::dictionary({{"status", "0"}}))});
    tap(cell(0).btnZan());
    // The row changes only once the reply is in, so the test waits for the status before it reads
    // the count.
    ASSERT_TRUE(testsupport::waitUntil([&] { return tab->feed().at(0)["status"].str() == "1"; }));
    EXPECT_EQ(requestsOf("assistnotice").back().field("contid"), "1");
    EXPECT_EQ(tab->feed().at(0)["assist"].str(), "1");
    EXPECT_EQ(cell(0).btnZan().title(), "(1)");
    // Shown again from the list, the row keeps its new state.
    tab->table().reloadData();
    // The reload fills the cells from the list again; a like kept only in the cell would be lost
    // here.
    layOut();
    EXPECT_EQ(cell(0).btnZan().title(), "(1)");
    EXPECT_EQ(cell(0).btnZan().image(ui::ControlStateNormal)->name(), "zan_black");

    tap(cell(0).btnZan());
    ASSERT_TRUE(testsupport::waitUntil([&] { return tab->feed().at(0)["status"].str() == "0"; }));
    EXPECT_EQ(tab->feed().at(0)["assist"].str(), "0");
    EXPECT_EQ(cell(0).btnZan().title(), "(0)");
}

}  // namespace
