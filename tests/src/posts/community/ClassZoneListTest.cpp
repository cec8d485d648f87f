/*
 * Drives the class-space list against a loopback server whose replies are scripted before the
 * screen opens. Each test shows the list through the fixture, acts on its table, footer or bar
 * button, waits until the expected number of requests has been answered, and then compares the
 * request fields, the posts and the table. The request counts run on through a test, so the second
 * page is awaited as request 2 and read at index 1. A reply has to be set before the action that
 * asks for it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommunityFixture.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/itemHadSeeManager.h"
#include "src/posts/classzone/classZoneViewController.h"
#include "src/posts/detail/classZoneTableViewCell.h"
#include "src/posts/detail/gonggaoDetailViewController.h"

namespace {

using postsamples::okWith;

// Makes the list by its registered name, so registerScreen has to run in SetUp before openSpace
// asks the registry for it.
class ClassZoneListTest : public CommunityFixture {
  protected:
    void SetUp() override {
        CommunityFixture::SetUp();
        classZoneViewController::registerScreen();
    }
    // The class goes in as the "ID" property and comes out as the "classid" field of the request.
    // Returns once the first page has been handled and laid out.
    std::shared_ptr<classZoneViewController> openSpace(const std::string& classId = "12") {
        // As the class tab opens it: by class name, with the class.
        auto screen = std::dynamic_pointer_cast<classZoneViewController>(
            ScreenRegistry::make("classZoneViewController", core::Value::dictionary({{"ID", classId}})));
        EXPECT_NE(screen, nullptr);
        show(screen, "getclassspacelist");
        return screen;
    }
    // A post is a section with a single row, so the index picks the section and the row is 0. The
    // cast to a reference throws if the cell is of another class.
    static classZoneTableViewCell& post(classZoneViewController& list, long index) {
        return dynamic_cast<classZoneTableViewCell&>(tableCell(list.table(), index, 0));
    }
    void answerPosts(const core::Value& page) {
        server.answer("getclassspacelist", okWith("spacelist", page));
    }
};

// The page size is 20. The first reply holds 20 posts, so a further page may follow; the second
// holds 19, fewer than were asked for, so paging ends with 20 + 19 = 39 sections.
TEST_F(ClassZoneListTest, PostsStandInSectionsOfTheirOwnAndPagesGoOnWhileFull) {
    server.answerSequence("getclassspacelist",
                          {okWith("spacelist", spacePage(1, 20)), okWith("spacelist", spacePage(21, 19))});
    auto list = openSpace();
    EXPECT_EQ(list->getTitle(), "班级空间");
    // A copy of the requests so far; the later checks ask for them again to see the second one.
    const auto sent = requestsOf("getclassspacelist");
    EXPECT_EQ(sent[0].field("classid"), "12");
    EXPECT_EQ(sent[0].field("startpage"), "1");
    EXPECT_EQ(sent[0].field("pagecount"), "20");
    EXPECT_EQ(list->table().numberOfSections(), 20);
    EXPECT_EQ(list->table().numberOfRowsInSection(0), 1);
    EXPECT_EQ(list->table().rectForHeaderInSection(1).height(), 15);
    EXPECT_FALSE(post(*list, 0).redPoint->isHidden());
    render("class-space");

    auto& footer = *list->table().refreshFooter();
    footer.beginRefreshing();
    ASSERT_TRUE(settleRequests("getclassspacelist", 2));
    EXPECT_EQ(requestsOf("getclassspacelist")[1].field("startpage"), "2");
    EXPECT_EQ(requestsOf("getclassspacelist")[1].field("pagecount"), "20");
    EXPECT_EQ(list->table().numberOfSections(), 39);
    EXPECT_TRUE(footer.hasNoMoreData());
}

// The first list gets an empty array and shows no sections. The second is created directly,
// without an "ID", and must stay silent although the fixture has set class "12" on the app
// delegate: the count of 1 is the first list's own request.
TEST_F(ClassZoneListTest, AnEmptyPageLeavesNoSectionsAndWithoutAClassNothingIsAsked) {
    answerPosts(core::Value::array());
    auto list = openSpace();
    EXPECT_EQ(list->table().numberOfSections(), 0);

    auto none = ui::ViewController::create<classZoneViewController>();
    nav->pushViewController(none, false);
    finishAnimations();
    // Flushed before counting, so that a request the second list might have made would show up.
    flushRequests();
    EXPECT_EQ(requestsOf("getclassspacelist").size(), 1u);
}

// The refusal carries an empty message, so the list falls back on its own text. The 20 posts of
// page 1 stay, as a failed page adds and removes nothing.
TEST_F(ClassZoneListTest, ARefusedPageShowsWhyAndKeepsThePosts) {
    server.answerSequence("getclassspacelist",
                          {okWith("spacelist", spacePage(1, 20)), postsamples::refused("403", "")});
    auto list = openSpace();
    list->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settleRequests("getclassspacelist", 2));
    EXPECT_EQ(progressError(), "获取班级空间失败");
    EXPECT_EQ(list->posts().size(), 20u);
}

// Two full pages give 40 posts. The notification then makes the list ask for page 1 rather than
// page 3, and the reply replaces the posts instead of joining them: 2 remain, starting with s100.
TEST_F(ClassZoneListTest, ANewPostAnywhereReloadsFromTheFirstPage) {
    server.answerSequence("getclassspacelist",
                          {okWith("spacelist", spacePage(1, 20)), okWith("spacelist", spacePage(21, 20)),
                           okWith("spacelist", spacePage(100, 2))});
    auto list = openSpace();
    list->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settleRequests("getclassspacelist", 2));
    ASSERT_EQ(list->posts().size(), 40u);

    tap(*list->navigationItem().rightBarButtonItem()->customView());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].className, "newZoneViewController");
    // The composer posts and tells everyone; it sends no flag back.
    core::NotificationCenter::defaultCenter().post("newZone");
    ASSERT_TRUE(settleRequests("getclassspacelist", 3));
    EXPECT_EQ(requestsOf("getclassspacelist")[2].field("startpage"), "1");
    ASSERT_EQ(list->posts().size(), 2u);
    EXPECT_EQ(list->posts().at(0)["id"].toString(), "s100");
}

// Section 1 holds s2, and the detail reply is that same record, made by spacePage(2, 1). After the
// return the dot is gone from s2 while s1, which was not opened, keeps its own.
TEST_F(ClassZoneListTest, AnOpenedPostLosesItsDotOnReturn) {
    answerPosts(spacePage(1, 3));
    server.answer("getclassspaceinfo", okWith("space", spacePage(2, 1).at(0)));
    server.answer("getspacereplylist", okWith("replylist", core::Value::array()));
    auto list = openSpace();
    list->table().tapRow(ui::IndexPath::forRow(0, 1));
    finishAnimations();
    auto* detail = dynamic_cast<gonggaoDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, "s2");
    EXPECT_EQ(detail->type, gonggaoDetailViewController::kClassSpace);
    // The detail screen works on the list's own record, not on a copy of it.
    EXPECT_TRUE(detail->data.isSameObject(list->posts().at(1)));
    // Lets the detail screen's requests finish before it is popped.
    ASSERT_TRUE(settleRequests("getspacereplylist", 1));
    nav->popViewController(false);
    finishAnimations();
    window->layoutIfNeeded();
    EXPECT_FALSE(post(*list, 0).redPoint->isHidden());
    EXPECT_TRUE(post(*list, 1).redPoint->isHidden());
}

// spacePage gives post 3 to the parent, so of s1 to s4 the swipe is refused on section 0 and
// allowed on section 2. The refused delete leaves 4 sections; the accepted one removes the
// section, and s4 moves up to index 2.
TEST_F(ClassZoneListTest, DeletingOnesOwnPostTakesItsWholeSection) {
    answerPosts(spacePage(1, 4));
    server.answerSequence("deletespace", {postsamples::refused("500", ""),
                                          postsamples::okWith("result", core::Value::dictionary())});
    auto list = openSpace();
    EXPECT_FALSE(list->table().swipeToDelete(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(list->table().swipeToDelete(ui::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(list->table().confirmDelete());
    ASSERT_TRUE(settleRequests("deletespace", 1));
    EXPECT_EQ(requestsOf("deletespace")[0].field("spaceid"), "s3");
    EXPECT_EQ(progressError(), "删除空间失败");
    EXPECT_EQ(list->table().numberOfSections(), 4);

    // Clears the error of the refused attempt before the same post is deleted again; the next wait
    // is for 2 because the refused request counts too.
    closeOverlays();
    ASSERT_TRUE(list->table().swipeToDelete(ui::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(list->table().confirmDelete());
    ASSERT_TRUE(settleRequests("deletespace", 2));
    EXPECT_EQ(list->table().numberOfSections(), 3);
    EXPECT_EQ(list->posts().at(2)["id"].toString(), "s4");
}

}  // namespace
