/*
 * Tests the three screens that offer a choice: application type, approver and flow. Each test sets
 * the chooser's callback, pushes the screen, taps rows and compares what the callback put into
 * chosen. The type and approver choosers go back once the choice is made, while the flow chooser
 * stays open. Since the stack starts with the me tab alone, a size of 1 after a choice means the
 * chooser has gone.
 */
#include <gtest/gtest.h>

#include "ApprovalsFixture.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selctPeopleViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selectShenQingTypeViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenQingLiuChengViewController.h"

namespace {

class ChoosersTest : public ApprovalsFixture {
  protected:
    void SetUp() override {
        ApprovalsFixture::SetUp();
        server.answer("getapprovetypelist", ok(core::Value::dictionary({{"typelist", types(3)}})));
        server.answer("getapproveslist",
                      ok(core::Value::dictionary({{"userlist", approvers({"刘老师", "赵主任", "王校长"})}})));
    }
    // Mode and callbacks are set before push(), because the screen decides on its confirm button
    // as it loads.
    std::shared_ptr<selctPeopleViewController> people(bool multiple) {
        auto chooser = ui::ViewController::create<selctPeopleViewController>();
        chooser->allowMutable = multiple;
        // The single callback gets one user and appends it, the multiple one gets the whole array
        // and replaces chosen. Either way chosen ends up as an array of users, so tests read both
        // modes alike.
        chooser->b = [this](const core::Value& user) { chosen.append(user); };
        chooser->bm = [this](const core::Value& users) { chosen = users; };
        push(chooser);
        return chooser;
    }
    // The tick is the cell's accessory view, so a row without one counts as not chosen.
    bool ticked(selctPeopleViewController& chooser, long row) {
        return tableCell(chooser.table(), 0, row).accessoryView() != nullptr;
    }

    core::Value chosen = core::Value::array();
};

TEST_F(ChoosersTest, TheTypeChooserHandsOneTypeBackOnce) {
    auto chooser = ui::ViewController::create<selectShenQingTypeViewController>();
    int calls = 0;
    chooser->b = [&](const core::Value& type) {
        ++calls;
        chosen.append(type);
    };
    push(chooser);
    EXPECT_EQ(chooser->getTitle(), "选择申请类型");
    EXPECT_EQ(tableCell(chooser->table(), 0, 1).textLabel()->text(), "接送变更");
    render("type-chooser");
    tapRow(chooser->table(), 0, 1);
    // One tap must call back exactly once. Row 1 holds id "2", because ids count from 1 and rows
    // from 0.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(chosen.at(0)["id"].str(), "2");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(ChoosersTest, SingleModeHasNoButtonOrMarksAndGoesBackWithTheUser) {
    auto chooser = people(false);
    EXPECT_EQ(chooser->getTitle(), "选择审批人");
    // With no button to confirm, the tap on a row is itself the choice.
    EXPECT_EQ(chooser->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_FALSE(ticked(*chooser, 0));
    tapRow(chooser->table(), 0, 1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.at(0)["username"].str(), "赵主任");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(ChoosersTest, MultipleModeTicksInOrderAndUntick) {
    auto chooser = people(true);
    ASSERT_NE(chooser->navigationItem().rightBarButtonItem(), nullptr);
    // Confirming with nothing ticked is refused and leaves the chooser open, which the taps that
    // follow rely on.
    chooser->rightBtnClicked(nullptr);
    expectErrorShownFor("请选择至少一个审批人", 2);
    // Rows 2, 1 and 0 are ticked in that order, then row 1 is unticked, which leaves 2 and 0. The
    // result must therefore be 王校长 before 刘老师: the order of ticking, where list order would put
    // 刘老师 first.
    tapRow(chooser->table(), 0, 2);
    tapRow(chooser->table(), 0, 1);
    tapRow(chooser->table(), 0, 0);
    tapRow(chooser->table(), 0, 1);
    EXPECT_TRUE(ticked(*chooser, 0));
    EXPECT_FALSE(ticked(*chooser, 1)) << "a second tap unticks";
    EXPECT_TRUE(ticked(*chooser, 2));
    render("approver-chooser-multiple");
    chooser->rightBtnClicked(nullptr);
    finishAnimations();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen.at(0)["username"].str(), "王校长");
    EXPECT_EQ(chosen.at(1)["username"].str(), "刘老师");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// A refusal with a message shows the server's words unchanged, and the table stays empty.
TEST_F(ChoosersTest, ARefusedListLeavesNothingToChoose) {
    server.answer("getapproveslist", refused("没有可选的审批人"));
    auto chooser = people(false);
    EXPECT_EQ(progressError(), "没有可选的审批人");
    EXPECT_EQ(chooser->table().numberOfRowsInSection(0), 0);
}

TEST_F(ChoosersTest, TheFlowChooserListsTheFreeFlowThenTheTypes) {
    auto chooser = ui::ViewController::create<shenQingLiuChengViewController>();
    int calls = 0;
    chooser->block = [&](const core::Value& type) {
        ++calls;
        chosen.append(type);
    };
    push(chooser);
    EXPECT_EQ(chooser->getTitle(), "选择申请流程");
    // One row for the free flow plus the three types. From row 1 on, row n shows type n - 1, so
    // row 2 is 接送变更 and row 3 is 活动报名, whose label begins with a space.
    ASSERT_EQ(chooser->table().numberOfRowsInSection(0), 4);
    EXPECT_EQ(tableCell(chooser->table(), 0, 0).textLabel()->text(), "自由流程");
    EXPECT_EQ(tableCell(chooser->table(), 0, 3).textLabel()->text(), " 活动报名");
    tapRow(chooser->table(), 0, 0);
    // The free flow is not one of the server's types, and tapping it calls nothing back.
    EXPECT_EQ(calls, 0);
    tapRow(chooser->table(), 0, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(chosen.at(0)["name"].str(), "接送变更");
    EXPECT_EQ(nav->topViewController(), chooser.get()) << "the screen stays";
}

TEST_F(ChoosersTest, TheFlowChooserStaysHiddenWhenTheTypesFail) {
    server.answer("getapprovetypelist", testsupport::Reply::closed());
    auto chooser = ui::ViewController::create<shenQingLiuChengViewController>();
    push(chooser);
    // The free flow needs no reply, yet it is not offered alone: without the types the whole table
    // is hidden.
    EXPECT_TRUE(chooser->table().isHidden());
    EXPECT_EQ(progressError(), "获取申请类型失败");
}

}  // namespace
