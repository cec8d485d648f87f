/*
 * Follows an approver's decision from the form to the submitted request and back to the list. open
 * creates the form as agreeing or refusing, forwardTo picks a next approver through the pushed
 * chooser, and send submits and returns the recorded request for its fields to be checked. Three
 * fields work together: agree holds the verdict, finish says whether the flow ends, and nextto
 * names the next approver when it does not. Tests of failing or slow replies press the button
 * themselves, since send expects success and exactly one new request.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ApprovalsFixture.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalChoiceCell.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/isShenPiAgreeViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selctPeopleViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenqingDetailViewController.h"
#include "tests/support/EventLoop.h"

namespace {

using ::testing::ElementsAre;

class ApprovalDecisionTest : public ApprovalsFixture {
  protected:
    // The form gets its own empty flag, kept by the fixture so a test can see whether the screen
    // has marked a change.
    void open(bool agree) {
        decision = ui::ViewController::create<isShenPiAgreeViewController>();
        decision->isAgree = agree;
        decision->ID = "5002";
        flag = core::Value(std::string());
        decision->refrshTag = flag;
        push(decision);
    }
    // Chooses "转交至下一审批人" and, when `name` is given, that approver in the chooser.
    void forwardTo(const std::string& name) {
        // The chooser asks for its approvers when it opens, so the reply is queued before the tap
        // on row 1.
        server.answer("getapproveslist",
                      ok(core::Value::dictionary({{"userlist", approvers({"刘老师", "赵主任"})}})));
        tapRow(decision->table(), 0, 1);
        ASSERT_TRUE(settle());
        auto chooser = top<selctPeopleViewController>();
        ASSERT_TRUE(chooser);
        EXPECT_FALSE(chooser->allowMutable);
        // An empty name leaves the chooser without a choice; the form then has forwarding selected
        // but nobody to forward to.
        if (name.empty()) {
            goBack();
            return;
        }
        // Any name other than "刘老师" taps row 1, so a name that is not on the list would silently
        // pick "赵主任".
        tapRow(chooser->table(), 0, name == "刘老师" ? 0 : 1);
        ASSERT_EQ(nav->topViewController(), decision.get()) << "the chooser went back";
    }
    // Compares the count with the one taken before the press, so it also works as a second send
    // within a test. The checks are EXPECTs because a gtest ASSERT cannot be used in a function
    // that returns a value; an empty request stands in when nothing was sent.
    testsupport::RecordedRequest send() {
        server.answer("submitapprove", ok());
        const auto before = requestsOf("submitapprove").size();
        decision->rightBtnClicked(nullptr);
        EXPECT_TRUE(settle());
        const auto sent = requestsOf("submitapprove");
        EXPECT_EQ(sent.size(), before + 1) << "nothing was sent";
        return sent.empty() ? testsupport::RecordedRequest{} : sent.back();
    }
    std::string rowTitle(long row) { return tableCell(decision->table(), 0, row).textLabel()->text(); }
    const ui::ImagePtr& marker(long row) {
        auto* choice = dynamic_cast<ApprovalChoiceCell*>(&tableCell(decision->table(), 0, row));
        // Static because the function returns a reference, which must stay valid after the call
        // when the row is not a choice cell.
        static const ui::ImagePtr none;
        return choice ? choice->marker().image() : none;
    }

    std::shared_ptr<isShenPiAgreeViewController> decision;
    core::Value flag;
};

TEST_F(ApprovalDecisionTest, RefusalSendsItBackToTheApplicant) {
    open(false);
    EXPECT_EQ(decision->getTitle(), "审批意见-不同意");
    EXPECT_EQ(decision->headerText(), "申请将退回给申请人");
    // A refusal has no choice of how to go on, so the table has no rows and finish is "1" by
    // itself.
    EXPECT_EQ(decision->table().numberOfRowsInSection(0), 0);
    const auto sent = send();
    EXPECT_THAT(sent.fieldNames(), ElementsAre("applyid", "agree", "finish", "nextto", "reason", "acttype",
                                               "regsource", "keystr", "userid"));
    EXPECT_EQ(sent.field("applyid"), "5002");
    EXPECT_EQ(sent.field("agree"), "0");
    EXPECT_EQ(sent.field("finish"), "1");
    EXPECT_EQ(sent.field("nextto"), "");
    EXPECT_EQ(sent.field("reason"), "");
}

TEST_F(ApprovalDecisionTest, AgreeingEndsTheFlowByDefault) {
    open(true);
    EXPECT_EQ(decision->headerText(), "当前是自由流程，请选择:");
    EXPECT_EQ(rowTitle(0), "流程结束");
    EXPECT_EQ(rowTitle(1), "转交至下一审批人");
    EXPECT_EQ(marker(0), ui::Image::named("select"));
    EXPECT_EQ(marker(1), ui::Image::named("unselect"));
    render("approval-decision");
    // Text is entered as a user would: focus by a tap, insertion, then the end of editing before
    // sending.
    tap(decision->text());
    decision->text().insertText("同意，注意安全");
    window->endEditing(true);
    const auto sent = send();
    EXPECT_EQ(sent.field("agree"), "1");
    EXPECT_EQ(sent.field("finish"), "1");
    EXPECT_EQ(sent.field("nextto"), "");
    EXPECT_EQ(sent.field("reason"), "同意，注意安全");
}

TEST_F(ApprovalDecisionTest, AgreeingCanHandItToTheNextApprover) {
    open(true);
    forwardTo("赵主任");
    EXPECT_EQ(rowTitle(1), "转交至下一审批人  赵主任");
    EXPECT_EQ(marker(1), ui::Image::named("select"));
    render("approval-decision-forward");
    const auto sent = send();
    EXPECT_EQ(sent.field("agree"), "1");
    // Forwarding keeps the flow open, so finish is "0", and nextto carries the approver's name and
    // not an id.
    EXPECT_EQ(sent.field("finish"), "0");
    EXPECT_EQ(sent.field("nextto"), "赵主任");
}

TEST_F(ApprovalDecisionTest, AForwardWithoutAnApproverIsRefused) {
    open(true);
    forwardTo("");
    decision->rightBtnClicked(nullptr);
    expectRefusedByCheck("请选择下一审批人", "submitapprove");
}

TEST_F(ApprovalDecisionTest, EndingTheFlowAfterChoosingAnApproverNamesNobody) {
    open(true);
    forwardTo("刘老师");
    // Going back to row 0 after a choice is the critical order: the stored approver has to be left
    // out of the request when finish is "1".
    tapRow(decision->table(), 0, 0);
    EXPECT_EQ(decision->nActiveIndex(), 0);
    const auto sent = send();
    EXPECT_EQ(sent.field("finish"), "1");
    EXPECT_EQ(sent.field("nextto"), "")
        << "the approver chosen before must not go out with the end of the flow";
}

TEST_F(ApprovalDecisionTest, ASecondTapWhileSendingSendsNothing) {
    open(true);
    // The reply takes 300 ms, so the second press falls while the first request is still open. The
    // extra 50 ms afterwards gives a wrongly sent second request time to be recorded.
    server.answer("submitapprove", testsupport::Reply::delayed(300, ok()));
    decision->rightBtnClicked(nullptr);
    decision->rightBtnClicked(nullptr);
    ASSERT_TRUE(settle());
    testsupport::spinEventLoop(50);
    EXPECT_EQ(requestsOf("submitapprove").size(), 1u);
}

TEST_F(ApprovalDecisionTest, ARefusedDecisionStaysAndCanBeSentAgain) {
    open(true);
    server.answer("submitapprove", refused("该申请已审批或已撤回"));
    decision->rightBtnClicked(nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(progressError(), "该申请已审批或已撤回");
    EXPECT_EQ(flag.str(), "");
    EXPECT_EQ(nav->topViewController(), decision.get());
    // Sends again from the same form: one request is already recorded, so send passes only if the
    // refusal has released the lock and a second one goes out.
    send();
}

TEST_F(ApprovalDecisionTest, ADecisionThatGoesThroughSaysSoAndReturnsToTheReloadedList) {
    // The whole path is built for real, list, detail and decision, because the flag has to travel
    // from the list through both screens for the reload to happen.
    server.answer("getapprovetypelist", ok(core::Value::dictionary({{"typelist", types(2)}})));
    server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", page(3)}})));
    auto list = ui::ViewController::create<myThingListViewController>();
    list->type = 1;
    push(list);
    server.answer("getapproveinfo", record("1"));
    tapRow(list->table(), 0, 0);
    ASSERT_TRUE(settle());
    auto detail = top<shenqingDetailViewController>();
    ASSERT_TRUE(detail);
    tap(*detail->actionButtons().at(0));
    finishAnimations();
    auto agree = top<isShenPiAgreeViewController>();
    ASSERT_TRUE(agree);

    server.answer("submitapprove", ok());
    // The list's next page has two rows instead of three, so the final row count tells the
    // reloaded content from the old.
    server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", page(2)}})));
    const auto pagesBefore = requestsOf("getapprovelist").size();
    agree->rightBtnClicked(nullptr);
    // Waits for the hint itself before running the animations, so the return to the list and its
    // reload are checked after the decision has been accepted.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !hints().empty(); }));
    finishAnimations();
    ASSERT_TRUE(settle());
    EXPECT_THAT(hints(), ElementsAre("审批成功")) << "still shown over the list's reload";
    EXPECT_EQ(nav->topViewController(), list.get()) << "back to the list, past the detail";
    EXPECT_EQ(requestsOf("getapprovelist").size(), pagesBefore + 1) << "the list reloads";
    EXPECT_EQ(requestsOf("getapprovelist").back().field("startpage"), "1");
    EXPECT_EQ(list->rows().size(), 2u);
}

}  // namespace
