/*
 * Checks the list of parents' meetings: loading and paging, opening a meeting's chat, deleting
 * one's own meetings and calling a new one as a teacher. Tests script the getparentmeetlist answer
 * first, then call openList, which pushes the screen and waits for its first load. Later loads are
 * recognised by the running total of requests, so a test that triggers a second load waits for a
 * count of 2. The list reloads after a notification that a meeting was closed, or on return from
 * the editor if the shared flag was raised.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MeetingsFixture.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "src/common/teachcommon/viewcontrollers/class/meetings/createMeetingViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/meetings/meetingListCell.h"
#include "src/common/teachcommon/viewcontrollers/class/meetings/meetingListViewController.h"

namespace {

class MeetingListTest : public MeetingsFixture {
  protected:
    // Needs a getparentmeetlist answer registered beforehand, because the first appearance already
    // loads. The wait uses EXPECT_TRUE since ASSERT macros cannot be used in a function that
    // returns a value.
    std::shared_ptr<meetingListViewController> openList() {
        auto list = ui::ViewController::create<meetingListViewController>();
        list->ID = "101";
        nav->pushViewController(list, true);
        finishAnimations();
        EXPECT_TRUE(settleRequests("getparentmeetlist", 1));
        window->layoutIfNeeded();
        return list;
    }
    // The cast to a reference throws if the table shows another kind of cell, so a wrong cell
    // fails the test instead of being read.
    static meetingListCell& row(meetingListViewController& list, long row) {
        return dynamic_cast<meetingListCell&>(tableCell(list.table(), 0, row));
    }
};

TEST_F(MeetingListTest, TheFirstAppearanceLoadsTheClassMeetings) {
    core::Value rows = page(2);
    // Only the second row is changed, to an ended meeting created by the signed-in user 1001. The
    // first keeps the defaults of meeting().
    rows.at(1).set("status", "0");
    rows.at(1).set("userid", "1001");
    rows.at(1).set("username", "小明妈妈");
    server.answer("getparentmeetlist", meetings(rows));
    auto list = openList();
    EXPECT_EQ(list->getTitle(), "家长会");
    const auto request = requestsOf("getparentmeetlist").at(0);
    EXPECT_EQ(request.field("userid"), "1001");
    EXPECT_EQ(request.field("classid"), "101");
    EXPECT_EQ(request.field("startpage"), "1");
    // Searches the names of the fields, so pagecount would be noticed even if it were sent without
    // a value.
    const auto names = request.fieldNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "pagecount"), 0)
        << "the meetings list sends no page size";
    ASSERT_EQ(list->meetings().size(), 2u);
    EXPECT_EQ(row(*list, 0).title().text(), "家长会 1");
    for (const ui::View* part :
         {&row(*list, 0).title(), &row(*list, 0).text(), &row(*list, 0).time(), &row(*list, 0).creator()})
        EXPECT_TRUE(part->isDescendantOf(row(*list, 0).contentView())) << "drawn with the row";
    EXPECT_EQ(row(*list, 0).text().text(), "内容 1");
    EXPECT_EQ(row(*list, 0).time().text(), "04-22 19:30");
    EXPECT_EQ(row(*list, 1).creator().text(), "小明妈妈");
    EXPECT_EQ(list->table().rectForRow(ui::IndexPath::forRow(0, 0)).height(), 85);
    EXPECT_EQ(list->navigationItem().rightBarButtonItem(), nullptr) << "a parent calls no meeting";
    render("meeting-list");
}

// Twenty rows count as a full page and keep the footer open. The second page has 19 rows, ids 21
// to 39, which ends paging with 20 + 19 = 39 meetings in the list.
TEST_F(MeetingListTest, AFullPageLetsTheNextLoadAndAShortOneEndsPaging) {
    server.answerSequence("getparentmeetlist", {meetings(page(20)), meetings(page(19, 21))});
    auto list = openList();
    auto& footer = *list->table().refreshFooter();
    EXPECT_FALSE(footer.hasNoMoreData());
    footer.beginRefreshing();
    ASSERT_TRUE(settleRequests("getparentmeetlist", 2));
    EXPECT_EQ(requestsOf("getparentmeetlist")[1].field("startpage"), "2");
    EXPECT_EQ(list->meetings().size(), 39u);
    EXPECT_TRUE(footer.hasNoMoreData());
}

// Three loads in a row: a refusal shown with the list's own text, a refusal shown with the
// server's text, and an accepted reply whose meetlist is a string. None may leave rows behind.
TEST_F(MeetingListTest, ARefusedOrEmptyLoadSaysSo) {
    server.answer("getparentmeetlist", refused(""));
    auto list = openList();
    EXPECT_EQ(progressError(), meetingListViewController::kLoadFailure);
    EXPECT_TRUE(list->meetings().empty());
    // Clears the first error, so the next check reads the message of the second load.
    closeOverlays();
    server.answer("getparentmeetlist", refused("班级不存在"));
    list->TableViewRefresh();
    ASSERT_TRUE(settleRequests("getparentmeetlist", 2));
    EXPECT_EQ(progressError(), "班级不存在");
    server.answer("getparentmeetlist", ok(core::Value::dictionary({{"meetlist", "oops"}})));
    list->TableViewRefresh();
    ASSERT_TRUE(settleRequests("getparentmeetlist", 3));
    EXPECT_TRUE(list->meetings().empty()) << "a list that is not an array is an empty page";
}

// A meeting's status and whether its chat must open with enableChart on.
struct OpenCase {
    const char* status;
    bool live;
};

class OpenMeetingTest : public MeetingListTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenMeetingTest, ARowOpensTheMeetingsGroupChat) {
    server.answer("getparentmeetlist", meetings(core::Value::array({meeting(7, GetParam().status)})));
    auto list = openList();
    list->table().tapRow(ui::IndexPath::forRow(0, 0));
    finishAnimations();
    ASSERT_EQ(opened.size(), 1u);
    const core::Value& properties = opened[0].properties;
    EXPECT_EQ(properties["chatter"].str(), "pm7");
    EXPECT_TRUE(properties["isGroup"].toBool());
    EXPECT_EQ(properties["title"].str(), "家长会 7");
    EXPECT_EQ(properties["meetingID"].str(), "7");
    EXPECT_EQ(properties["enableChart"].toBool(), GetParam().live);
    EXPECT_EQ(nav->topViewController()->className(), "ChatViewController");

    // Back from the chat: no reload unless the meeting was stopped there.
    nav->popViewController(true);
    finishAnimations();
    // Lets a request that is still on its way reach the server, so an unwanted reload would be
    // counted.
    flushRequests();
    EXPECT_EQ(requestsOf("getparentmeetlist").size(), 1u);
    // Registered before the notification is posted, because the post starts the reload. The
    // changed status then proves that the list took the new rows.
    server.answer("getparentmeetlist", meetings(core::Value::array({meeting(7, "0")})));
    core::NotificationCenter::defaultCenter().post("closeMeetingSuccess");
    ASSERT_TRUE(settleRequests("getparentmeetlist", 2));
    EXPECT_EQ(requestsOf("getparentmeetlist")[1].field("startpage"), "1");
    EXPECT_EQ(list->meetings().at(0)["status"].str(), "0");
}

// Only status "1" is live; "2" is treated like "0".
INSTANTIATE_TEST_SUITE_P(States, OpenMeetingTest,
                         testing::Values(OpenCase{"1", true}, OpenCase{"0", false}, OpenCase{"2", false}));

TEST_F(MeetingListTest, OnlyOnesOwnMeetingIsDeletedAndByItsId) {
    core::Value rows = page(4);
    // Rows 1 and 2, with ids 2 and 3, now belong to the signed-in user. Rows 0 and 3 keep creator
    // 2001 and must refuse the swipe.
    for (long i : {1, 2}) rows.at(static_cast<std::size_t>(i)).set("userid", "1001");
    server.answer("getparentmeetlist", meetings(rows));
    auto list = openList();
    EXPECT_FALSE(list->table().swipeToDelete(ui::IndexPath::forRow(0, 0)));
    EXPECT_FALSE(list->table().swipeToDelete(ui::IndexPath::forRow(3, 0)));

    server.answer("deleteparentmeet", refused(""));
    ASSERT_TRUE(list->table().swipeToDelete(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(list->table().confirmDelete());
    ASSERT_TRUE(settleRequests("deleteparentmeet", 1));
    // Row 1 holds id 2, so sending the row number instead of the id would show here.
    EXPECT_EQ(requestsOf("deleteparentmeet")[0].field("meetid"), "2");
    EXPECT_EQ(progressError(), meetingListViewController::kDeleteFailure) << "the meeting's own text";
    EXPECT_EQ(list->meetings().size(), 4u);
    closeOverlays();

    // Two deletes on their way at once: each removes its own meeting, wherever it stands.
    server.answer("deleteparentmeet", ok());
    // Rows 1 and 2 are the meetings 2 and 3. Once meeting 2 is gone, the list is 1, 3, 4, and a
    // remembered row 2 would remove meeting 4. Finding the meeting by its id leaves 1 and 4.
    ASSERT_TRUE(list->table().swipeToDelete(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(list->table().confirmDelete());
    ASSERT_TRUE(list->table().swipeToDelete(ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(list->table().confirmDelete());
    // The count includes the refused delete above, so the two new ones make 3.
    ASSERT_TRUE(settleRequests("deleteparentmeet", 3));
    ASSERT_EQ(list->meetings().size(), 2u);
    EXPECT_EQ(list->meetings().at(0)["id"].str(), "1");
    EXPECT_EQ(list->meetings().at(1)["id"].str(), "4");
    EXPECT_EQ(list->table().numberOfRowsInSection(0), 2);
}

TEST_F(MeetingListTest, ATeacherCallsAMeetingAndTheListReloadsOnReturn) {
    // Replaces the parent from SetUp. It has to come before openList, as the button for a new
    // meeting depends on the user type.
    signIn("2");
    server.answer("getparentmeetlist", meetings(page(1)));
    auto list = openList();
    auto item = list->navigationItem().rightBarButtonItem();
    ASSERT_NE(item, nullptr);
    tap(*item->customView());
    finishAnimations();
    auto* editor = dynamic_cast<createMeetingViewController*>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->type, 0);
    // Identity matters here, not equal text: the list can only notice the editor's change if both
    // hold the same object.
    EXPECT_TRUE(editor->repayTag.isSameObject(list->repayTag));
    // Does by hand what a successful submission does, so the reload is tested without sending a
    // meeting.
    editor->repayTag.setString("1");
    nav->popViewController(true);
    finishAnimations();
    ASSERT_TRUE(settleRequests("getparentmeetlist", 2));
    // The list lowers the flag again, so the next return without a change does not reload.
    EXPECT_EQ(list->repayTag.str(), "0");
}

}  // namespace
