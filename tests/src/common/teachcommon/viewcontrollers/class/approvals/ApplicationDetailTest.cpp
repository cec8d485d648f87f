/*
 * Drives the detail screen of one application against scripted server replies and checks what it
 * shows, sends and leaves on the navigation stack. Most tests call open, which queues the
 * getapproveinfo reply, hands the screen its mode, row and refresh flag, and pushes it; they then
 * tap the bar's buttons and look at the recorded requests. A reply has to be queued before the
 * step that triggers its request. The flag is the channel by which the screen tells its opener
 * that something changed.
 */
#include <gtest/gtest.h>

#include "ApprovalsFixture.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/isShenPiAgreeViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/newShenQingViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selctPeopleViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenPiResultTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenqingDetailViewController.h"

namespace {

// Every approver gets the same id 2001, so rows built here can be told apart only by name, status
// and time.
core::Value approver(const std::string& name, const std::string& status, const std::string& time) {
    return core::Value::dictionary(
        {{"id", "2001"}, {"username", name}, {"status", status}, {"headphoto", ""}, {"datetime", time}});
}

class ApplicationDetailTest : public ApprovalsFixture {
  protected:
    // Opens the screen for application 5002. The row passed as data and the loaded record carry
    // different texts on purpose of comparison: a test can tell from the text which of the two the
    // screen used.
    void open(long type, const std::string& status, const core::Value& userlist) {
        server.answer("getapproveinfo", record("5002", userlist, "周四由爷爷接"));
        detail = ui::ViewController::create<shenqingDetailViewController>();
        detail->type = type;
        detail->data = application("5002", status, "周四、周五下午由爷爷来校接孩子");
        // A fresh empty string for each call, so a mark left by an earlier screen cannot satisfy a
        // later check. The test keeps this handle and reads through it what the screen wrote to
        // refrshTag.
        flag = core::Value(std::string());
        detail->refrshTag = flag;
        push(detail);
    }
    std::vector<std::string> buttonTitles() {
        std::vector<std::string> titles;
        for (const auto& button : detail->actionButtons()) titles.push_back(button->title());
        return titles;
    }
    // The cast is to a reference, so a row of another cell type throws std::bad_cast and fails the
    // test instead of yielding null. Approvers are in section 1.
    shenPiResultTableViewCell& approverRow(long row) {
        return dynamic_cast<shenPiResultTableViewCell&>(tableCell(detail->table(), 1, row));
    }

    std::shared_ptr<shenqingDetailViewController> detail;
    core::Value flag;
};

TEST_F(ApplicationDetailTest, ShowsTheApplicationAndEachApproversDecision) {
    // The three statuses cover the three outcomes: "2" reads as agreed, "3" as not agreed and "1"
    // as still waiting, each with its own icon.
    open(0, "1",
         core::Value::array({approver("刘老师", "2", "2024-05-14 08:10"),
                             approver("赵主任", "3", "2024-05-14 09:00"),
                             approver("王校长", "1", "2024-05-14 09:00")}));
    EXPECT_EQ(requestsOf("getapproveinfo").at(0).field("applyid"), "5002");
    EXPECT_EQ(detail->getTitle(), "申请详情");
    EXPECT_FALSE(detail->table().isHidden());
    ASSERT_EQ(detail->table().numberOfRowsInSection(1), 3);
    auto* header = dynamic_cast<ui::Label*>(detail->table().headerViewForSection(1)->subviews().at(0).get());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), "    审批结果");

    EXPECT_EQ(approverRow(0).labelName().text(), "刘老师 同意");
    EXPECT_EQ(approverRow(0).v1().image(), ui::Image::named("select"));
    EXPECT_EQ(approverRow(0).detailTextLabel()->text(), "2024-05-14 08:10");
    // Name and decision share one label, so the colour of the decision is read from the last
    // attribute run. The emptiness check guards the call to back().
    const auto& runs = approverRow(0).labelName().attributedText().attributes();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().foreground, UIColorCommon::colorWithHexString("#38c372"));
    EXPECT_EQ(approverRow(1).labelName().text(), "赵主任 不同意");
    EXPECT_EQ(approverRow(1).v1().image(), ui::Image::named("not_pass_icon"));
    EXPECT_EQ(approverRow(2).labelName().text(), "王校长 待审批");
    EXPECT_EQ(approverRow(2).v1().image(), ui::Image::named("wait"));
    EXPECT_EQ(buttonTitles(), std::vector<std::string>{"撤回"});
    render("application-detail");
}

TEST_F(ApplicationDetailTest, AnEmptyApproverListShowsNoHeading) {
    open(0, "2", core::Value::array());
    EXPECT_EQ(detail->table().numberOfRowsInSection(1), 0);
    EXPECT_EQ(detail->table().headerViewForSection(1), nullptr);
    EXPECT_EQ(buttonTitles(), std::vector<std::string>{"修改"});
}

TEST_F(ApplicationDetailTest, TheBarFollowsModeAndState) {
    struct Case {
        long type;
        const char* status;
        std::vector<std::string> buttons;
        const char* title;
    };
    // In mode 0 only status "1" offers the withdrawal, and the other three offer a change. In mode
    // 1 the two decision buttons appear for both statuses tried, so there the status makes no
    // difference.
    for (const auto& c : std::vector<Case>{{0, "1", {"撤回"}, "申请详情"},
                                           {0, "2", {"修改"}, "申请详情"},
                                           {0, "3", {"修改"}, "申请详情"},
                                           {0, "4", {"修改"}, "申请详情"},
                                           {1, "1", {"同意", "不同意"}, "审批详情"},
                                           {1, "2", {"同意", "不同意"}, "审批详情"}}) {
        open(c.type, c.status, core::Value::array());
        EXPECT_EQ(buttonTitles(), c.buttons) << c.type << " " << c.status;
        EXPECT_EQ(detail->getTitle(), c.title);
        // Leaves the stack as it was before open, so each case starts from the same depth.
        goBack();
    }
}

TEST_F(ApplicationDetailTest, ALoadFailureLeavesTheScreenEmpty) {
    // The connection is closed without a reply, so there is no server message to show and the
    // screen's own text is expected.
    server.answer("getapproveinfo", testsupport::Reply::closed());
    detail = ui::ViewController::create<shenqingDetailViewController>();
    detail->data = application("5002");
    push(detail);
    EXPECT_EQ(progressError(), "获取申请详情失败");
    EXPECT_TRUE(detail->table().isHidden());
    EXPECT_TRUE(detail->actionButtons().empty());
}

TEST_F(ApplicationDetailTest, AWithdrawalSaysSoSetsTheFlagAndGoesBack) {
    open(0, "1", core::Value::array({approver("刘老师", "1", "")}));
    // The 200 ms delay keeps the first request unanswered while the second tap arrives; with an
    // immediate reply the guard against double sending might not be exercised.
    server.answer("removeapprove", testsupport::Reply::delayed(200, ok()));
    tap(*detail->actionButtons().at(0));
    tap(*detail->actionButtons().at(0));
    ASSERT_TRUE(settle());
    ASSERT_EQ(requestsOf("removeapprove").size(), 1u) << "a second tap while sending sends nothing";
    EXPECT_EQ(requestsOf("removeapprove")[0].field("applyid"), "5002");
    EXPECT_EQ(hints(), std::vector<std::string>{"申请已成功撤回"});
    EXPECT_EQ(flag.str(), "1");
    // The pop is animated, so the top of the stack is checked only after the animation has run
    // out.
    finishAnimations();
    EXPECT_NE(nav->topViewController(), detail.get());
}

TEST_F(ApplicationDetailTest, ARefusedWithdrawalStays) {
    open(0, "1", core::Value::array());
    // The message is empty, so the expected error is the screen's fallback text. The flag must
    // stay empty too, since nothing changed for the list.
    server.answer("removeapprove", testsupport::Reply::json(R"({"code":"409","message":""})"));
    tap(*detail->actionButtons().at(0));
    ASSERT_TRUE(settle());
    EXPECT_EQ(progressError(), "撤回申请失败");
    EXPECT_EQ(flag.str(), "");
    EXPECT_EQ(nav->topViewController(), detail.get());
}

TEST_F(ApplicationDetailTest, ModifyOpensTheFormWithTheOldText) {
    open(0, "3", core::Value::array());
    server.answer("getapprovetypelist", ok(core::Value::dictionary({{"typelist", types(2)}})));
    tap(*detail->actionButtons().at(0));
    finishAnimations();
    auto form = top<newShenQingViewController>();
    ASSERT_TRUE(form);
    // Identity is checked, not equal content: the form receives the very record the detail loaded.
    // Its text is therefore the record's, not the longer one of the row given to open.
    EXPECT_TRUE(form->data.isSameObject(detail->dicData()));
    EXPECT_EQ(form->text().text(), "周四由爷爷接");
    EXPECT_TRUE(form->dicSlectInfo().empty()) << "the type is chosen again";
}

TEST_F(ApplicationDetailTest, TheDecisionButtonsOpenTheDecision) {
    open(1, "1", core::Value::array());
    tap(*detail->actionButtons().at(0));
    finishAnimations();
    auto agree = top<isShenPiAgreeViewController>();
    ASSERT_TRUE(agree);
    EXPECT_TRUE(agree->isAgree);
    EXPECT_EQ(agree->ID, "5002");
    EXPECT_EQ(agree->getTitle(), "审批意见-同意");
    // Both decision buttons belong to the detail, so it has to be on top again before the second
    // one is tapped.
    goBack();
    tap(*detail->actionButtons().at(1));
    finishAnimations();
    auto refuse = top<isShenPiAgreeViewController>();
    ASSERT_TRUE(refuse);
    EXPECT_FALSE(refuse->isAgree);
    EXPECT_EQ(refuse->getTitle(), "审批意见-不同意");
}

TEST_F(ApplicationDetailTest, CopyToSendsTheChosenUsersAndLeaves) {
    open(0, "2", core::Value::array());
    server.answer("getapproveslist",
                  ok(core::Value::dictionary({{"userlist", approvers({"刘老师", "赵主任", "王校长"})}})));
    detail->chaoSong();
    finishAnimations();
    ASSERT_TRUE(settle());
    auto chooser = top<selctPeopleViewController>();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->allowMutable);
    // Row 2 is tapped before row 0 to show that ids go out in the order of choice: the request
    // carries "2003,2001", where list order would give "2001,2003".
    tapRow(chooser->table(), 0, 2);
    tapRow(chooser->table(), 0, 0);
    server.answer("copyapprove", ok());
    chooser->rightBtnClicked(nullptr);
    ASSERT_TRUE(settle());
    const auto sent = requestsOf("copyapprove");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("applyid"), "5002");
    EXPECT_EQ(sent[0].field("tousers"), "2003,2001");
    EXPECT_EQ(progressSuccess(), "抄送成功");
    finishAnimations();
    // Only the root remains, so the chooser and the detail have both been popped.
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back past the detail";
}

}  // namespace
