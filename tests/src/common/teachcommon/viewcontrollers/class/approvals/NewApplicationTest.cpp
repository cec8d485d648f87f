/*
 * Tests the form that files an application, from its empty state to the reply of the server. SetUp
 * scripts the types and approvers and opens the form; chooseType() and chooseApprover() then go
 * through the real chooser screens, and write() fills in the text. Submitting checks type,
 * approver and content in that order before "addapprove" is sent. An accepted form goes back,
 * while a refused one stays with its contents.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ApprovalsFixture.h"
#include "platform/ui/view/Window.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/newShenQingViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selctPeopleViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selectShenQingTypeViewController.h"

namespace {

using ::testing::ElementsAre;

class NewApplicationTest : public ApprovalsFixture {
  protected:
    void SetUp() override {
        ApprovalsFixture::SetUp();
        server.answer("getapprovetypelist", ok(core::Value::dictionary({{"typelist", types(3)}})));
        server.answer("getapproveslist",
                      ok(core::Value::dictionary({{"userlist", approvers({"刘老师", "赵主任"})}})));
        // The lists are scripted before this point, though the choosers ask for them only once
        // they are opened.
        form = ui::ViewController::create<newShenQingViewController>();
        push(form);
    }
    // The row is the index in the type list, so chooseType(2) picks 活动报名 with id "3". The chooser
    // must close itself, leaving the form on top for the next step.
    void chooseType(long row) {
        tapRow(form->table(), 0, 1);
        ASSERT_TRUE(settle());
        auto chooser = top<selectShenQingTypeViewController>();
        ASSERT_TRUE(chooser);
        tapRow(chooser->table(), 0, row);
        ASSERT_EQ(nav->topViewController(), form.get());
    }
    // Works like chooseType(): row 1 is 赵主任 with id "2002". The chooser hands back a single user
    // on the tap, with no button to confirm.
    void chooseApprover(long row) {
        tapRow(form->table(), 1, 0);
        ASSERT_TRUE(settle());
        auto chooser = top<selctPeopleViewController>();
        ASSERT_TRUE(chooser);
        tapRow(chooser->table(), 0, row);
        ASSERT_EQ(nav->topViewController(), form.get());
    }
    // The tap gives the text view the focus before anything is typed, and editing is ended so that
    // the keyboard is closed when the next control is tapped.
    void write(const std::string& text) {
        tap(form->text());
        form->text().insertText(text);
        window->endEditing(true);
    }
    // Reads the value at the right of a row: (0, 0) is the flow, (0, 1) the type and (1, 0) the
    // approver.
    std::string detail(long section, long row) {
        return tableCell(form->table(), section, row).detailTextLabel()->text();
    }

    std::shared_ptr<newShenQingViewController> form;
};

TEST_F(NewApplicationTest, TheFormReadsFlowTypeContentApprover) {
    EXPECT_EQ(tableCell(form->table(), 0, 0).textLabel()->text(), "申请流程");
    EXPECT_EQ(detail(0, 0), "自由流程");
    // The flow row has no accessory, unlike a row that leads to another screen.
    EXPECT_EQ(tableCell(form->table(), 0, 0).accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(tableCell(form->table(), 0, 1).textLabel()->text(), "申请类型");
    EXPECT_EQ(tableCell(form->table(), 1, 0).textLabel()->text(), "选择审批人（必选）");
    EXPECT_EQ(form->text().placeholder(), "填写申请内容（必填）");
    EXPECT_EQ(form->submitButton().title(), "提交");
    render("new-application");
}

// All three entries are missing at first, yet only the type is named. Each step then fills in just
// the entry that was asked for, so the next message shows which check follows.
TEST_F(NewApplicationTest, ChecksComeInOrder) {
    tap(form->submitButton());
    expectRefusedByCheck("请选择申请类型", "addapprove");
    chooseType(0);
    tap(form->submitButton());
    expectRefusedByCheck("请选择审批人", "addapprove");
    chooseApprover(0);
    tap(form->submitButton());
    expectRefusedByCheck("请填写申请内容", "addapprove");
}

TEST_F(NewApplicationTest, AChosenTypeAndApproverAreSentWithTheText) {
    chooseType(0);
    chooseType(2);
    EXPECT_EQ(detail(0, 1), "活动报名") << "a second choice replaces the first";
    chooseApprover(1);
    EXPECT_EQ(detail(1, 0), "赵主任");
    write("申请参加亲子运动会");
    render("new-application-filled");

    // The delay keeps the first request open while the second tap arrives; with an immediate reply
    // the form might be done before it, and the test would prove nothing.
    server.answer("addapprove", testsupport::Reply::delayed(200, ok()));
    tap(form->submitButton());
    tap(form->submitButton());
    ASSERT_TRUE(settle());
    const auto sent = requestsOf("addapprove");
    ASSERT_EQ(sent.size(), 1u) << "a second tap while sending files nothing more";
    // ElementsAre compares the order as well as the names, so a field that is added, dropped or
    // moved fails here.
    EXPECT_THAT(sent[0].fieldNames(), ElementsAre("tag", "typeid", "content", "approveid", "acttype",
                                                  "regsource", "keystr", "userid"));
    EXPECT_EQ(sent[0].field("tag"), "0");
    // The id of the second choice, 活动报名; an id kept from the first would be "1".
    EXPECT_EQ(sent[0].field("typeid"), "3");
    EXPECT_EQ(sent[0].field("content"), "申请参加亲子运动会");
    EXPECT_EQ(sent[0].field("approveid"), "2002");
    EXPECT_EQ(progressSuccess(), "申请成功");
    // Going back is animated, so the stack is counted only after the animation has ended.
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "the form went back";
}

TEST_F(NewApplicationTest, SpacesAreContentAndReturnClosesTheKeyboard) {
    chooseType(1);
    chooseApprover(0);
    tap(form->text());
    ASSERT_TRUE(form->text().isFirstResponder());
    form->text().insertText("   ");
    // The newline stands for the Return key. It closes the keyboard and is not added to the text,
    // which is why exactly three spaces remain.
    form->text().insertText("\n");
    EXPECT_FALSE(form->text().isFirstResponder());
    EXPECT_EQ(form->text().text(), "   ");
    server.answer("addapprove", refused("审批人不存在"));
    tap(form->submitButton());
    ASSERT_TRUE(settle());
    // A request was sent, so the content check looks only for an empty text and does not trim
    // spaces.
    EXPECT_EQ(requestsOf("addapprove").size(), 1u);
    EXPECT_EQ(progressError(), "审批人不存在");
    EXPECT_EQ(nav->topViewController(), form.get()) << "a refused form stays with its contents";
    EXPECT_EQ(detail(0, 1), "接送变更");
}

// With no reply there is no server message, so the form falls back to its own, unlike the refusal
// above, whose text is shown as received.
TEST_F(NewApplicationTest, NoReplyShowsTheFormsOwnText) {
    chooseType(0);
    chooseApprover(0);
    write("请假");
    server.answer("addapprove", testsupport::Reply::closed());
    tap(form->submitButton());
    ASSERT_TRUE(settle());
    EXPECT_EQ(progressError(), "申请失败");
}

}  // namespace
