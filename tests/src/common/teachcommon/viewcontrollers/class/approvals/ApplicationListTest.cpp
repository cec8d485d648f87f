/*
 * Checks the list of applications: its first load, the type and state filters in their pop-up,
 * paging, row layout and the reload after a withdrawal. The open helper queues both the type list
 * and one page of rows before pushing, because the screen asks for the page only once the types
 * have arrived. Tests then queue a different page before each action, so that the row count and
 * the last recorded request show which load took effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ApprovalsFixture.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenqingDetailViewController.h"

namespace {

using ::testing::ElementsAre;

class ApplicationListTest : public ApprovalsFixture {
  protected:
    // By default two rows and three types are served, in mode 0 or 1 as given. The replies remain
    // in force for later requests until a test queues another, which is why filters can be tried
    // in a loop.
    void open(long type, const core::Value& rows = page(2), int typeCount = 3) {
        server.answer("getapprovetypelist", ok(core::Value::dictionary({{"typelist", types(typeCount)}})));
        server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", rows}})));
        list = ui::ViewController::create<myThingListViewController>();
        list->type = type;
        push(list);
    }
    // Taps a row of the open pop-up and waits for the page it asks for.
    void choose(ui::Button& button, long row) {
        tap(button);
        finishAnimations();
        // The pop-up is attached to a superview only while open, so this catches a tap that closed
        // it instead.
        ASSERT_TRUE(list->popup().superview()) << "the pop-up did not open";
        tapRow(*list->popup().table(), 0, row);
        ASSERT_TRUE(settle());
    }
    // Each application is a section of its own with a single row 0, so the index here is a section
    // number.
    myThingTableViewCell& row(long section) {
        return dynamic_cast<myThingTableViewCell&>(tableCell(list->table(), section, 0));
    }

    std::shared_ptr<myThingListViewController> list;
};

TEST_F(ApplicationListTest, FirstLoadAsksForTheTypesThenEveryTypeAndState) {
    open(0);
    ASSERT_EQ(requestsOf("getapprovetypelist").size(), 1u);
    const auto pages = requestsOf("getapprovelist");
    ASSERT_EQ(pages.size(), 1u);
    // ElementsAre compares the order as well as the names, so moving or adding a request field
    // breaks this check.
    EXPECT_THAT(pages[0].fieldNames(), ElementsAre("type", "typeid", "status", "startpage", "pagecount",
                                                   "acttype", "regsource", "keystr", "userid"));
    EXPECT_EQ(pages[0].field("type"), "0");
    EXPECT_EQ(pages[0].field("typeid"), "0") << "the first load asks for every type, not the first";
    EXPECT_EQ(pages[0].field("status"), "0");
    EXPECT_EQ(pages[0].field("startpage"), "1");
    EXPECT_EQ(pages[0].field("pagecount"), "20");
    EXPECT_EQ(list->getTitle(), "我的申请");
    EXPECT_EQ(list->table().numberOfSections(), 2);
    render("application-list");
}

TEST_F(ApplicationListTest, EveryStateFilterAsksForItsCodeWithEveryType) {
    open(1);
    EXPECT_EQ(list->getTitle(), "我的审批");
    for (long state = 0; state <= 4; ++state) {
        // The row number equals the status code, from 0 for all states to 4 for withdrawn.
        choose(list->stateButton(), state);
        const auto sent = requestsOf("getapprovelist").back();
        EXPECT_EQ(sent.field("status"), std::to_string(state));
        EXPECT_EQ(sent.field("typeid"), "0");
        EXPECT_EQ(sent.field("startpage"), "1");
        EXPECT_EQ(sent.field("type"), "1");
        EXPECT_FALSE(list->popup().superview()) << "a choice closes the pop-up";
    }
    // One request from the first load and five from the loop, which also proves that no choice
    // sent two.
    EXPECT_EQ(requestsOf("getapprovelist").size(), 6u);
}

TEST_F(ApplicationListTest, EveryTypeFilterAsksForItsIdWithEveryState) {
    open(0, page(2), 4);
    // A state is set first so that the loop has something to clear: without it status would be "0"
    // anyway and the check would prove nothing.
    choose(list->stateButton(), 3);
    for (long type = 0; type < 4; ++type) {
        choose(list->typeButton(), type);
        const auto sent = requestsOf("getapprovelist").back();
        // Type ids start at 1 while rows start at 0, so the first row sends "1". There is no row
        // for every type here.
        EXPECT_EQ(sent.field("typeid"), std::to_string(type + 1));
        EXPECT_EQ(sent.field("status"), "0") << "a type clears the state filter";
    }
}

TEST_F(ApplicationListTest, TheStatePopupShowsTheFiveStatesAndASecondTapClosesIt) {
    open(0);
    tap(list->stateButton());
    finishAnimations();
    ASSERT_TRUE(list->popup().superview());
    std::vector<std::string> names;
    for (long i = 0; i < 5; ++i) names.push_back(tableCell(*list->popup().table(), 0, i).textLabel()->text());
    EXPECT_THAT(names, ElementsAre(" 全部", " 审批中", " 同意", " 不同意", " 已撤回"));
    render("application-list-state-popup");
    tap(list->stateButton());
    finishAnimations();
    EXPECT_FALSE(list->popup().superview());
    // Closed by its backdrop, it opens again at the next tap; the other button switches it.
    tap(list->stateButton());
    // Closing by the backdrop goes round the button, so the next tap on the button shows whether
    // its notion of open or closed kept up.
    tap(*list->popup().backdrop());
    EXPECT_FALSE(list->popup().superview());
    tap(list->stateButton());
    EXPECT_TRUE(list->popup().superview());
    tap(list->typeButton());
    EXPECT_TRUE(list->popup().superview());
    // Three rows are the types served by open, against five states, so the content was switched
    // and not merely left open.
    EXPECT_EQ(list->popup().table()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(requestsOf("getapprovelist").size(), 1u) << "opening and closing asks nothing";
}

TEST_F(ApplicationListTest, PagesOfTwentyGoOnAndAShorterPageEnds) {
    // A full page of 20 means there may be more. The next one holds 19 rows with ids from 21,
    // which makes 39 in all and marks the end.
    open(0, page(20));
    server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", page(19, 21)}})));
    list->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getapprovelist").back().field("startpage"), "2");
    EXPECT_EQ(list->rows().size(), 39u);
    EXPECT_TRUE(list->table().refreshFooter()->hasNoMoreData());
    list->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getapprovelist").size(), 2u) << "no request after the last page";

    // A filter starts again from page 1 and replaces the rows.
    server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", page(3, 100)}})));
    choose(list->stateButton(), 1);
    EXPECT_EQ(requestsOf("getapprovelist").back().field("startpage"), "1");
    EXPECT_EQ(list->rows().size(), 3u);
}

TEST_F(ApplicationListTest, RowsShowTypeStateTextAndTimeEachAsHighAsItsOwnText) {
    const std::string longText(120, 'x');
    // Row 1 has a text too long for one line and a type of its own, and row 2 has status "7",
    // which has no text. The short rows frame the long one to show that heights don't carry over.
    core::Value rows =
        core::Value::array({application("1", "1", "请假一天"), application("2", "4", longText, "其他"),
                            application("3", "7", "短")});
    open(0, rows);
    const ui::Color red = UIColorCommon::colorWithHexString("#ff4242");
    const ui::Color dark = UIColorCommon::colorWithHexString("#333333");
    EXPECT_EQ(row(0).labelThingType().text(), "[请假]");
    EXPECT_EQ(row(0).labelAgree().text(), "审批中");
    EXPECT_EQ(row(0).labelAgree().textColor(), red);
    EXPECT_EQ(row(1).labelAgree().text(), "已撤回");
    EXPECT_EQ(row(1).labelAgree().textColor(), dark);
    EXPECT_EQ(row(2).labelAgree().text(), "") << "an unknown state shows no text";
    EXPECT_EQ(row(0).labelDate().text(), "2024-05-14 07:40");

    // Two lines at most, and the date right under the text.
    const double oneLine = list->table().rectForRow(ui::IndexPath::forRow(0, 0)).height();
    const double twoLines = list->table().rectForRow(ui::IndexPath::forRow(0, 1)).height();
    EXPECT_GT(twoLines, oneLine);
    EXPECT_EQ(row(1).labelContent().numberOfLines(), 2);
    EXPECT_LE(row(1).labelContent().frame().height(), 3 * 20.0);
    // The date's position is derived from the measured text: it begins 5 points below the bottom
    // edge of the content label.
    EXPECT_EQ(row(1).labelDate().frame().minY(), row(1).labelContent().frame().maxY() + 5);
    EXPECT_LE(row(1).labelDate().frame().maxY(), twoLines) << "the date is inside its row";
    // A row's height comes from its own text alone, whatever row was measured first.
    EXPECT_EQ(list->table().rectForRow(ui::IndexPath::forRow(0, 2)).height(), oneLine);
    // The static measurement must agree with the table's own for a one-line text, even for an
    // application that is not in the list.
    EXPECT_EQ(myThingTableViewCell::getHeight(application("9", "1", "请假一天")), oneLine);
    render("application-list-rows");
}

TEST_F(ApplicationListTest, ARowOpensItsDetailAndAWithdrawalReloadsFromPageOne) {
    // Two pages are loaded first, 25 rows in all, so that a reload from page 1 with 4 rows can be
    // told from one that appends or asks for the next page.
    open(0, page(20));
    server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", page(5, 21)}})));
    list->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settle());

    server.answer("getapproveinfo", record("1"));
    tapRow(list->table(), 0, 0);
    ASSERT_TRUE(settle());
    auto detail = top<shenqingDetailViewController>();
    ASSERT_TRUE(detail);
    // The detail holds the same object as the list, not a copy of it.
    EXPECT_TRUE(detail->data.isSameObject(list->rows().at(0))) << "the row itself";
    EXPECT_EQ(detail->type, 0);

    server.answer("removeapprove", ok());
    // Queued before the tap, because the list sends its reload as soon as it is back on top.
    server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", page(4)}})));
    tap(*detail->actionButtons().at(0));
    ASSERT_TRUE(settle());
    finishAnimations();
    // The first settle covers the withdrawal and the animation brings the list back; this second
    // one waits for the reload that the return sets off.
    ASSERT_TRUE(settle());
    EXPECT_EQ(nav->topViewController(), list.get());
    EXPECT_EQ(requestsOf("getapprovelist").back().field("startpage"), "1");
    EXPECT_EQ(list->rows().size(), 4u);
    // The list has put its flag back to "0" after reloading, so a later return does not count as
    // another change.
    EXPECT_EQ(list->refrshTag.str(), "0");
    EXPECT_EQ(hints(), std::vector<std::string>{"申请已成功撤回"}) << "shown over the reload";
}

TEST_F(ApplicationListTest, AFailedTypeListLeavesTheListForAPullDown) {
    // open is not used here because it would queue a successful type list.
    server.answer("getapprovetypelist", refused("类型查询失败"));
    list = ui::ViewController::create<myThingListViewController>();
    nav->pushViewController(list, true);
    finishAnimations();
    ASSERT_TRUE(settle());
    EXPECT_EQ(progressError(), "类型查询失败");
    // Without types no page is requested, so the pull-down below accounts for the one request
    // counted at the end.
    EXPECT_TRUE(requestsOf("getapprovelist").empty());
    server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", page(1)}})));
    list->table().refreshHeader()->beginRefreshing();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getapprovelist").size(), 1u);
    EXPECT_EQ(list->rows().size(), 1u);
}

}  // namespace
