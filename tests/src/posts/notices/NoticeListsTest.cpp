/*
 * Checks the list of notice categories and the list of notices inside one category, from the
 * request fields sent to the rows, badges, paging, deletion and publishing that follow. Small
 * builders make the server's rows, and the answers are registered before a screen is shown because
 * showing it sends the first request. The notice list shares two kinds of objects with the screens
 * it opens: its row records and its refresh flag. The flag is how a publication made elsewhere
 * leads to a reload.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NoticesFixture.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/posts/IconTitleRow.h"
#include "src/posts/detail/gonggaoDetailViewController.h"
#include "src/posts/notices/gonggaoListCell.h"
#include "src/posts/notices/gonggaoListViewController.h"
#include "src/posts/notices/gonggaoMainListViewController.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

using postsamples::okWith;
using ::testing::ElementsAre;

// noread is a string, as the server sends it, so a test can pass a number, zero or nothing at all.
core::Value category(const std::string& id, const std::string& title, const std::string& type,
                     const std::string& noread) {
    return core::Value::dictionary({{"id", id},
                                    {"title", title},
                                    {"type", type},
                                    {"imagepath", ""},
                                    {"notice", "最新公告"},
                                    {"content", "刘老师  04-10 08:30"},
                                    {"noread", noread}});
}

// The number goes into the id, the title and the reply count, so a row can be recognised by any of
// them: 2 gives id n2 and two replies.
core::Value noticeRow(int n, const std::string& userid) {
    return core::Value::dictionary({{"id", "n" + std::to_string(n)},
                                    {"title", "公告" + std::to_string(n)},
                                    {"username", "刘老师"},
                                    {"headphoto", ""},
                                    {"reply", std::to_string(n)},
                                    {"datetime", "04-10 08:30"},
                                    {"userid", userid}});
}

// Numbers run from first to first + count - 1, so (21, 19) gives 21 to 39. Notice 2 belongs to the
// signed-in parent and the others to user 2001, which puts the user's own notice at row 1 of a
// first page.
core::Value noticePage(int first, int count) {
    core::Value page = core::Value::array();
    for (int n = first; n < first + count; ++n)
        page.append(noticeRow(n, n == 2 ? postsamples::kParentId : "2001"));
    return page;
}

class CategoryListTest : public NoticesFixture {
  protected:
    // Tests look at the sent request and the rows as soon as this returns, so the answer for
    // getnoticelist has to be in place before the call.
    std::shared_ptr<gonggaoMainListViewController> openCategories() {
        auto screen = ui::ViewController::create<gonggaoMainListViewController>();
        show(screen, "getnoticelist");
        return screen;
    }
};

TEST_F(CategoryListTest, CategoriesShowTheirUnreadBadges) {
    // The four counts sit on the edges of the badge rule: 100 is shortened to 99+, 99 is still
    // written out, and both zero and an empty count hide the badge.
    server.answer("getnoticelist",
                  okWith("noticelist",
                         core::Value::array(
                             {category("1", "教育局公告", "1", "100"), category("2", "校级公告", "2", "99"),
                              category("3", "班级公告", "3", "0"), category("4", "其他", "3", "")})));
    auto screen = openCategories();
    EXPECT_EQ(screen->getTitle(), "公告");
    const auto sent = requestsOf("getnoticelist");
    EXPECT_EQ(sent[0].field("userid"), postsamples::kParentId);
    EXPECT_EQ(sent[0].field("classid"), "12");
    // Each category is a section of its own with its row at index 0, which is why the badge lookup
    // below varies the section and not the row.
    ASSERT_EQ(screen->table().numberOfSections(), 4);

    // The badge is looked up through the table's cell, so the checks see what the table would
    // show. A cell of another class makes the reference cast throw.
    auto badge = [&](long section) -> ui::Label& {
        ui::Label* badge = dynamic_cast<IconTitleRow&>(tableCell(screen->table(), section, 0)).badge();
        EXPECT_NE(badge, nullptr);
        return *badge;
    };
    EXPECT_EQ(badge(0).text(), "99+");
    EXPECT_FALSE(badge(0).isHidden());
    EXPECT_EQ(badge(1).text(), "99");
    EXPECT_TRUE(badge(2).isHidden());
    EXPECT_TRUE(badge(3).isHidden());
    auto& first = dynamic_cast<IconTitleRow&>(tableCell(screen->table(), 0, 0));
    EXPECT_EQ(first.title().text(), "教育局公告");
    EXPECT_TRUE(first.title().isDescendantOf(first.contentView())) << "drawn with the row";
    EXPECT_TRUE(badge(0).isDescendantOf(&first.icon())) << "on the icon's corner";
    EXPECT_EQ(first.text().text(), "公告：最新公告");
    EXPECT_EQ(first.detail().text(), "刘老师  04-10 08:30");
    viewtest::renderToFile(*window, "notice-categories");
}

TEST_F(CategoryListTest, WithoutAClassTheListAsksForClassZeroAndAFailureKeepsTheRows) {
    baseAppDelegate::shared().setClassID("");
    server.answer("getnoticelist",
                  okWith("noticelist", core::Value::array({category("1", "教育局公告", "1", "1")})));
    auto screen = openCategories();
    EXPECT_EQ(requestsOf("getnoticelist")[0].field("classid"), "0");

    // The new answer replaces the earlier one for the same request, so the first load succeeds and
    // the reload fails.
    server.answer("getnoticelist", postsamples::refused("500", ""));
    screen->getdata();
    ASSERT_TRUE(settleRequests("getnoticelist", 2));
    EXPECT_EQ(progressError(), "获取列表失败");
    // The failed reload reports an error but must leave the category from the first load in place.
    EXPECT_EQ(screen->categories().size(), 1u);
}

TEST_F(CategoryListTest, ACategoryOpensItsNoticeList) {
    server.answer("getnoticelist",
                  okWith("noticelist", core::Value::array({category("3", "班级公告", "3", "2")})));
    server.answer("getnoticecontlist", okWith("contentlist", noticePage(1, 3)));
    auto screen = openCategories();
    // forRow takes the row first and the section second. The new screen is looked up only after
    // the push animation has finished.
    screen->table().tapRow(ui::IndexPath::forRow(0, 0));
    finishAnimations();
    auto* list = dynamic_cast<gonggaoListViewController*>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ID, "3");
    EXPECT_EQ(list->type, "3");
    EXPECT_EQ(list->getTitle(), "班级公告");
    EXPECT_TRUE(list->hidesBottomBarWhenPushed());
}

class NoticeListTest : public NoticesFixture {
  protected:
    // The ID, type and title are set before show, because the first request already uses the ID.
    // In the app these values come from the tapped category.
    std::shared_ptr<gonggaoListViewController> openList(const std::string& type = "3") {
        auto list = ui::ViewController::create<gonggaoListViewController>();
        list->ID = "3";
        list->type = type;
        list->setTitle("班级公告");
        show(list, "getnoticecontlist");
        return list;
    }
    // Asks the table for the cell on each call instead of keeping one, so the answer is current
    // after the list has been left and shown again.
    static bool dotShown(gonggaoListViewController& list, long row) {
        return !dynamic_cast<gonggaoListCell&>(tableCell(list.table(), 0, row)).redPoint().isHidden();
    }
};

TEST_F(NoticeListTest, TheFirstPageComesWithRedDotsThatGoOnceANoticeIsOpened) {
    server.answer("getnoticecontlist", okWith("contentlist", noticePage(1, 3)));
    auto list = openList();
    const auto sent = requestsOf("getnoticecontlist");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("noticeid"), "3");
    EXPECT_EQ(sent[0].field("classid"), "12");
    // The request's type field is "1" although the list's own type is "3", so the two must not be
    // taken for the same value.
    EXPECT_EQ(sent[0].field("type"), "1");
    EXPECT_EQ(sent[0].field("startpage"), "1");
    ASSERT_EQ(list->notices().size(), 3u);
    auto& first = dynamic_cast<gonggaoListCell&>(tableCell(list->table(), 0, 0));
    EXPECT_EQ(first.replies().text(), "1回复  04-10 08:30");
    // A braced list in a range loop needs one element type, so the pointers to the other parts are
    // cast to ui::View*, which redPoint() already yields.
    for (const ui::View* part :
         {static_cast<ui::View*>(&first.title()), static_cast<ui::View*>(&first.author()),
          static_cast<ui::View*>(&first.replies()), &first.redPoint()})
        EXPECT_TRUE(part->isDescendantOf(first.contentView())) << "drawn with the row";
    EXPECT_TRUE(dotShown(*list, 0));
    EXPECT_TRUE(dotShown(*list, 1));
    viewtest::renderToFile(*window, "notice-list");

    // Opening the second notice marks it; back on the list its dot is gone.
    core::Value notice = noticeRow(2, "2001");
    notice.set("content", "<p>内容</p>");
    // Both answers must be ready before the tap, since the detail screen asks for them when it
    // opens.
    server.answer("getnoticecontinfo", okWith("notice", notice));
    server.answer("getnoticereplylist", okWith("replylist", core::Value::array()));
    list->table().tapRow(ui::IndexPath::forRow(1, 0));
    finishAnimations();
    auto* detail = dynamic_cast<gonggaoDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, "n2");
    // The detail screen gets the list's own record, not a copy, so a change it makes there shows
    // in the list too.
    EXPECT_TRUE(detail->data.isSameObject(list->notices().at(1)));
    EXPECT_EQ(detail->gongGaoType, "3");
    // noticeid carries the "3" the list was opened with, while the detail screen's ID is that of
    // the single notice, n2.
    EXPECT_EQ(detail->noticeid, "3");
    EXPECT_TRUE(detail->refrshTag.isSameObject(list->refrshTag));
    ASSERT_TRUE(settleRequests("getnoticecontinfo", 1));
    nav->popViewController(true);
    finishAnimations();
    // Layout brings the table up to date after the pop, before the dots are read again. Only the
    // opened row may lose its dot.
    window->layoutIfNeeded();
    EXPECT_TRUE(dotShown(*list, 0));
    EXPECT_FALSE(dotShown(*list, 1));
}

TEST_F(NoticeListTest, AFullPageLetsTheNextLoadAndAShortOneEndsPaging) {
    // A page of 20 counts as full, so more may follow. The second page is one short at 19, which
    // ends paging with 39 notices in all.
    server.answerSequence("getnoticecontlist", {okWith("contentlist", noticePage(1, 20)),
                                                okWith("contentlist", noticePage(21, 19))});
    auto list = openList();
    auto& footer = *list->table().refreshFooter();
    EXPECT_FALSE(footer.hasNoMoreData());
    footer.beginRefreshing();
    ASSERT_TRUE(settleRequests("getnoticecontlist", 2));
    EXPECT_EQ(requestsOf("getnoticecontlist")[1].field("startpage"), "2");
    EXPECT_EQ(list->notices().size(), 39u);
    EXPECT_TRUE(footer.hasNoMoreData());
}

TEST_F(NoticeListTest, OnlyTheUsersOwnNoticeCanBeDeleted) {
    server.answer("getnoticecontlist", okWith("contentlist", noticePage(1, 3)));
    auto list = openList();
    // Row 0 was written by user 2001, so the swipe is turned down before any delete request is
    // sent.
    EXPECT_FALSE(list->table().swipeToDelete(ui::IndexPath::forRow(0, 0)));
    server.answer("deletenotice", postsamples::refused("500", ""));
    ASSERT_TRUE(list->table().swipeToDelete(ui::IndexPath::forRow(1, 0)));
    // The swipe only brings up the delete button; the request goes out once the deletion is
    // confirmed.
    ASSERT_TRUE(list->table().confirmDelete());
    ASSERT_TRUE(settleRequests("deletenotice", 1));
    EXPECT_EQ(requestsOf("deletenotice")[0].field("noticeid"), "n2");
    EXPECT_EQ(progressError(), "删除公告失败");
    // A refused deletion must leave the row where it was. It may leave the list only when the
    // server agrees.
    EXPECT_EQ(list->notices().size(), 3u);

    server.answer("deletenotice", testsupport::Reply::json(R"({"code":"200","message":""})"));
    // Clears away the error message of the first attempt before the same row is swiped again.
    closeOverlays();
    ASSERT_TRUE(list->table().swipeToDelete(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(list->table().confirmDelete());
    // The count includes the refused attempt, so the second deletion is complete when it reaches
    // 2.
    ASSERT_TRUE(settleRequests("deletenotice", 2));
    EXPECT_EQ(list->notices().size(), 2u);
    // With n2 gone, n3 moves up from index 2 to index 1.
    EXPECT_EQ(list->notices().at(1)["id"].str(), "n3");
}

// usertype belongs to the signed-in user and category is the type the list is opened with. offered
// says whether that pair gets a publish button.
struct PostRuleCase {
    const char* usertype;
    const char* category;
    bool offered;
};

class PostRuleTest : public NoticeListTest, public ::testing::WithParamInterface<PostRuleCase> {};

TEST_P(PostRuleTest, PublishingIsOfferedToTheRightUsersOnly) {
    core::Value user = postsamples::parent();
    user.set("usertype", GetParam().usertype);
    // The user is signed in before the list is made, because the button depends on who is signed
    // in at that point.
    userInfoManager::shared().logIn(user);
    server.answer("getnoticecontlist", okWith("contentlist", noticePage(1, 1)));
    auto list = openList(GetParam().category);
    auto item = list->navigationItem().rightBarButtonItem();
    EXPECT_EQ(item != nullptr, GetParam().offered);
    // Without a button there is nothing to tap, so the cases that expect none end here.
    if (!item) return;
    tap(*item->customView());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].properties["type"].str(), GetParam().category);
    EXPECT_EQ(opened[0].properties["ID"].str(), "3");
    // The composer shares the list's flag object, which lets it ask for a reload without knowing
    // the list.
    EXPECT_TRUE(opened[0].properties["refrshTag"].isSameObject(list->refrshTag));
}

// In these cases user type 2 may publish only in category 3, type 3 only in category 2, and types
// 4 and 5 in category 1. Type 1 gets no button in either category tried.
INSTANTIATE_TEST_SUITE_P(Users, PostRuleTest,
                         ::testing::Values(PostRuleCase{"1", "3", false}, PostRuleCase{"1", "1", false},
                                           PostRuleCase{"2", "3", true}, PostRuleCase{"2", "2", false},
                                           PostRuleCase{"3", "2", true}, PostRuleCase{"3", "3", false},
                                           PostRuleCase{"4", "1", true}, PostRuleCase{"5", "1", true},
                                           PostRuleCase{"5", "3", false}));

TEST_F(NoticeListTest, ATeacherWithoutAClassIsAskedToJoinOne) {
    core::Value teacher = postsamples::parent();
    teacher.set("usertype", "2");
    // A teacher who has joined no class still sees the button in category 3. The check comes on
    // the tap, which ends in an alert instead of the composer.
    teacher.set("joinclass", "0");
    userInfoManager::shared().logIn(teacher);
    server.answer("getnoticecontlist", okWith("contentlist", noticePage(1, 1)));
    auto list = openList("3");
    tap(*list->navigationItem().rightBarButtonItem()->customView());
    EXPECT_THAT(alertMessages(), ElementsAre("请先加入班级"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(NoticeListTest, APublicationReloadsTheListFromTheFirstPage) {
    // The one answer serves all three requests, so each load brings the same full page of 20.
    server.answer("getnoticecontlist", okWith("contentlist", noticePage(1, 20)));
    auto list = openList();
    list->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settleRequests("getnoticecontlist", 2));
    // The composer, pushed and gone again, has set the list's flag.
    auto other = ui::ViewController::create<BasicViewController>();
    // The list has to be covered first, because it looks at the flag when it appears again after
    // the pop.
    nav->pushViewController(other, false);
    // setString changes the shared object in place. Assigning a new value instead would cut the
    // link with whoever else holds the flag.
    list->refrshTag.setString("1");
    nav->popViewController(false);
    ASSERT_TRUE(settleRequests("getnoticecontlist", 3));
    EXPECT_EQ(requestsOf("getnoticecontlist")[2].field("startpage"), "1");
    // Two loads had brought 40 rows, so 20 shows that the reload replaced them; appending would
    // have given 60.
    EXPECT_EQ(list->notices().size(), 20u);
}

}  // namespace
