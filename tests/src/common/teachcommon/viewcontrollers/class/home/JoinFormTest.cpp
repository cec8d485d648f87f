/*
 * Takes a parent who has not joined from the cover's button through the application form and
 * checks the fields, the messages and the request that goes out. An accepted application closes
 * the form and turns the cover to waiting, while a refused one leaves form and record as they
 * were. The last two tests cover the class chooser, first alone with a recording delegate and then
 * as the class tab opens it.
 */
#include <gtest/gtest.h>

#include "ClassHomeFixture.h"
#include "platform/core/NotificationCenter.h"
#include "src/common/controllers/UIWindowShowCoverView.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classSelectView.h"
#include "src/common/teachcommon/viewcontrollers/class/home/joinCalssView.h"
#include "tests/support/EventLoop.h"

namespace {

class JoinFormTest : public ClassHomeFixture {
  protected:
    // The not-joined parent's gate with the form opened from its button.
    joinCalssView& openForm(const std::string& mobile = "13800000002") {
        // Joinclass "0" is what makes the join button visible; with "2" it would be hidden and
        // with "1" the class would show instead.
        signIn("0", mobile);
        openClassTab();
        tap(*tab->coverJoinButton());
        finishAnimations();
        // Tests go on reading the form after it has left the window, so it must outlive its
        // removal from there.
        return *tab->joinForm();
    }
    void fill(joinCalssView& form, const std::string& mobile, const std::string& identity,
              const std::string& code) {
        // In the order of the form's array(): mobile, identity, invitation code.
        const std::string texts[] = {mobile, identity, code};
        for (std::size_t i = 0; i < 3; ++i) {
            type(*form.array()[i], texts[i]);
            // The identity's hint comes up while it is empty; it is read and closed.
            while (shownAlert()) pressAlertButton("确定");
        }
    }
};

TEST_F(JoinFormTest, TheFormCoversTheWindowWithThePrefilledMobile) {
    joinCalssView& form = openForm();
    EXPECT_EQ(form.superview(), window.get());
    EXPECT_EQ(form.frame(), window->bounds());
    ASSERT_EQ(form.array().size(), 3u);
    EXPECT_EQ(form.array()[0]->text(), "13800000002");
    EXPECT_EQ(form.array()[1]->placeholder(), "请填写您的身份（必填）");
    EXPECT_EQ(form.array()[2]->placeholder(), "请输入邀请码（必填）");
    // Twenty points are left free on each side, so a window 375 wide gives a panel of 335.
    EXPECT_EQ(form.panel()->frame(), ui::Rect(20, 100, window->bounds().width() - 40, 235));
    render("class-join-form");
    tap(*form.cancelButton());
    EXPECT_EQ(form.superview(), nullptr);
}

TEST_F(JoinFormTest, WithoutAMobileInTheRecordTheFieldStartsEmpty) {
    joinCalssView& form = openForm("");
    EXPECT_EQ(form.array()[0]->text(), "");
    EXPECT_EQ(form.array()[0]->placeholder(), "请输入手机号码(必填)");
}

TEST_F(JoinFormTest, TheIdentityHintComesWhileTheFieldIsEmpty) {
    joinCalssView& form = openForm();
    tap(*form.array()[1]);
    checkedAlert("", joinCalssView::kIdentityHint, {"确定"});
    EXPECT_TRUE(form.array()[1]->isFirstResponder()) << "editing goes on";
    pressAlertButton("确定");
    form.array()[1]->insertText("李华爸爸");
    // Editing has to end first, so that the next tap begins it again; the hint could only come at
    // that moment.
    window->endEditing(true);
    tap(*form.array()[1]);
    EXPECT_EQ(shownAlert(), nullptr) << "no hint over a filled identity";
}

struct CheckCase {
    const char* mobile;
    const char* identity;
    const char* code;
    const char* shown;
};

class JoinCheckTest : public JoinFormTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(JoinCheckTest, AnEmptyFieldIsNamedAndNothingIsSent) {
    // A record without a number leaves the mobile field empty, so the cases with an empty mobile
    // do not meet a prefilled one.
    joinCalssView& form = openForm("");
    fill(form, GetParam().mobile, GetParam().identity, GetParam().code);
    tap(*form.okButton());
    expectErrorShownFor(GetParam().shown, 1);
    expectNothingSent("joinclass");
    EXPECT_EQ(form.superview(), window.get());
}

// With all three fields empty only the mobile is named, so that check comes first.
INSTANTIATE_TEST_SUITE_P(Fields, JoinCheckTest,
                         testing::Values(CheckCase{"", "李华爸爸", "731024", "请输入您注册时的手机号码"},
                                         CheckCase{"", "", "", "请输入您注册时的手机号码"},
                                         CheckCase{"13800000002", "", "731024", "请正确填写您的身份"},
                                         CheckCase{"13800000002", "李华爸爸", "", "请输入您的邀请码"}));

TEST_F(JoinFormTest, AnAcceptedApplicationClosesTheFormAndTheGateWaits) {
    joinCalssView& form = openForm();
    fill(form, "13800000002", "李华爸爸", "123456");
    server.answer("joinclass", ok());
    tapAndWaitForReply(*form.okButton());
    const auto request = requestsOf("joinclass").at(0);
    EXPECT_EQ(request.field("mobile"), "13800000002");
    EXPECT_EQ(request.field("name"), "李华爸爸");
    EXPECT_EQ(request.field("invitecode"), "123456");
    EXPECT_EQ(request.field("userid"), "1001");
    EXPECT_EQ(form.superview(), nullptr);
    // The record moves from 0 to 2 without a new sign-in, and the cover follows it from the button
    // to the waiting text.
    EXPECT_EQ(userInfoManager::shared().joinclass(), 2);
    ASSERT_NE(tab->cover(), nullptr);
    EXPECT_FALSE(tab->coverWaitingLabel()->isHidden());
    EXPECT_TRUE(tab->coverJoinButton()->isHidden());
    render("class-gate-after-application");
}

TEST_F(JoinFormTest, ARefusalKeepsTheFormWithWhatWasTyped) {
    joinCalssView& form = openForm();
    fill(form, "13800000002", "李华爸爸", "999999");
    // The server's own message is shown when there is one; a closed connection has none and gets
    // the form's text.
    for (const auto& [reply, text] :
         {std::pair{refused("邀请码不正确，请向班主任老师确认"), "邀请码不正确，请向班主任老师确认"},
          std::pair{testsupport::Reply::closed(), "申请加入班级失败"}}) {
        server.answer("joinclass", reply);
        tapAndWaitForReply(*form.okButton());
        EXPECT_EQ(progressError(), text);
        EXPECT_EQ(form.superview(), window.get()) << "the form stays for another try";
        // email() gives back what was typed as the identity.
        EXPECT_EQ(form.email(), "李华爸爸");
        EXPECT_EQ(form.code(), "999999");
        EXPECT_EQ(userInfoManager::shared().joinclass(), 0);
        closeOverlays();
    }
    // Corrected, the same form goes through.
    type(*form.array()[2], "731024");
    server.answer("joinclass", ok());
    tapAndWaitForReply(*form.okButton());
    EXPECT_EQ(form.superview(), nullptr);
    // The corrected code replaces the refused one and is not appended to it.
    EXPECT_EQ(requestsOf("joinclass").back().field("invitecode"), "731024");
}

TEST_F(JoinFormTest, AQuickSecondTapSendsOneApplication) {
    joinCalssView& form = openForm();
    fill(form, "13800000002", "李华爸爸", "731024");
    // The delay keeps the first application under way while the second attempt is made.
    server.answer("joinclass", testsupport::Reply::delayed(200, ok()));
    tap(*form.okButton());
    // Called directly, so the attempt reaches the form even if something on screen would catch a
    // second tap.
    form.OK();
    ASSERT_TRUE(waitForReply());
    // A second application would have to show up at the server by now, which makes the count of
    // one reliable.
    flushRequests();
    EXPECT_EQ(requestsOf("joinclass").size(), 1u);
}

// The class chooser ------------------------------------------------------------------------------

struct Chooser : PRO_ClassSelected {
    // Keeps each index in order, so a row reported twice would show as well.
    void selectdAtIndex(long index) override { chosen.push_back(index); }
    std::vector<long> chosen;
};

TEST_F(JoinFormTest, TheChooserTellsTheRowAndClosesItsCover) {
    // Declared before the chooser, which is given only a pointer to it, so it is destroyed after
    // the chooser.
    Chooser delegate;
    auto chooser = ui::View::create<classSelectView>(ui::Rect());
    chooser->setCellHeight(50);
    chooser->setDelegate(&delegate);
    chooser->setData({"上传照片", "编辑照片"});
    // An empty list does not replace the one already set.
    chooser->setData({});
    EXPECT_EQ(chooser->getData(), (std::vector<std::string>{"上传照片", "编辑照片"})) << "kept";
    // Two rows of 50 fill the height of 100.
    chooser->setFrame(ui::Rect(195, 64, 125, 100));
    UIWindowShowCoverView::showViewInWindow(*window, chooser, ui::Color::clear());
    // The rows are loaded and laid out before one of them is looked up.
    chooser->reLoadData();
    window->layoutIfNeeded();
    auto* row = dynamic_cast<classSelectCell*>(&tableCell(chooser->table(), 0, 1));
    ASSERT_NE(row, nullptr);
    ui::Label* name = &row->name();
    EXPECT_EQ(name->text(), "编辑照片");
    // The tap lands on the label inside the row and still has to choose the row.
    tap(*name);
    EXPECT_EQ(delegate.chosen, std::vector<long>{1});
    EXPECT_EQ(window->viewWithTag(UIWindowShowCoverView::kCoverTag), nullptr);

    // Without a delegate the cover goes all the same.
    auto lone = ui::View::create<classSelectView>(ui::Rect(195, 64, 125, 50));
    lone->setData({"保存到时光相册"});
    UIWindowShowCoverView::showViewInWindow(*window, lone, ui::Color::clear());
    lone->reLoadData();
    window->layoutIfNeeded();
    tap(tableCell(lone->table(), 0, 0));
    EXPECT_EQ(window->viewWithTag(UIWindowShowCoverView::kCoverTag), nullptr);
}

TEST_F(JoinFormTest, TheClassTabsChooserMakesTheChosenClassCurrent) {
    signIn("1");
    openClassTab();
    // The second class has no name, which makes the tab's list longer than the chooser's.
    const core::Value classes =
        core::Value::array({core::Value::dictionary({{"id", "101"}, {"classname", "三年级二班"}}),
                            core::Value::dictionary({{"id", "102"}, {"classname", ""}})});
    server.answer("getclasslist", ok(core::Value::dictionary({{"classlist", classes}})));
    tab->getclasslist();
    ASSERT_TRUE(settle());
    EXPECT_EQ(tab->classes().size(), 2u);
    EXPECT_EQ(baseAppDelegate::shared().classID(), "101");
    tab->rightBtnClicked(nullptr);
    auto* cover = window->viewWithTag(UIWindowShowCoverView::kCoverTag);
    ASSERT_NE(cover, nullptr);
    classSelectView* chooser = nullptr;
    // The chooser is one of the cover's subviews; the cast gives null for the others.
    for (const auto& view : cover->subviews()) {
        if (auto* found = dynamic_cast<classSelectView*>(view.get())) chooser = found;
    }
    ASSERT_NE(chooser, nullptr);
    // 120 wide at the right edge, so x is 255 in a window 375 wide; the height of 35 goes with the
    // single name listed.
    EXPECT_EQ(chooser->frame(), ui::Rect(window->bounds().width() - 120, 64, 120, 35));
    EXPECT_EQ(chooser->getData(), std::vector<std::string>{"三年级二班"})
        << "a class without a name is left out";
    // The index counts in the tab's own two classes, so 1 is class "102" even though the chooser
    // shows one row.
    tab->selectdAtIndex(1);
    EXPECT_EQ(baseAppDelegate::shared().classID(), "102");
    // Without a class name the title falls back to the general word. It is read before the
    // requests settle, because a feed reply brings a class name of its own.
    EXPECT_EQ(tab->getTitle(), "班级");
    ASSERT_TRUE(settle());
}

}  // namespace
