/*
 * Tests the approvals home: the count on its two cards, the text shown when the count can't be
 * had, and the screens its cards and icon open. open() scripts the replies, makes the home through
 * the ScreenRegistry and pushes it; the tests then read the cards with cardText() or tap them. The
 * parameterized suite reuses the same open() with raw JSON replies to pin down how the count is
 * read. The last test walks from the home to each screen and back, so its steps depend on one
 * another.
 */
#include <gtest/gtest.h>

#include "ApprovalsFixture.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/newShenQingViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenPiMainViewController.h"

namespace {

class ApprovalsHomeTest : public ApprovalsFixture {
  protected:
    // Takes the whole count reply, so a test can pass a refusal as well as a count. The types and
    // the page of rows are for the lists that the cards open.
    void open(const testsupport::Reply& counts) {
        server.answer("getapprovecount", counts);
        server.answer("getapprovetypelist", ok(core::Value::dictionary({{"typelist", types(2)}})));
        server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", page(2)}})));
        // Registration has to come before make(), which knows the class only by the string it is
        // given.
        shenPiMainViewController::registerScreen();
        home = std::dynamic_pointer_cast<shenPiMainViewController>(
            ScreenRegistry::make("shenPiMainViewController"));
        ASSERT_TRUE(home) << "the me tab's row opens the home by its class name";
        push(home);
    }
    // Each card is a section of its own with a single row, so the section alone picks the card: 0
    // for 我的申请, 1 for 我的审批.
    std::string cardText(long section) {
        ui::TableViewCell& cell = tableCell(home->table(), section, 0);
        return cell.detailTextLabel()->text();
    }

    std::shared_ptr<shenPiMainViewController> home;
};

TEST_F(ApprovalsHomeTest, BothCardsShowTheProcessedCount) {
    open(ok(core::Value::dictionary({{"processed", "3"}})));
    // One request serves both cards, so they cannot show different counts.
    ASSERT_EQ(requestsOf("getapprovecount").size(), 1u);
    EXPECT_EQ(home->getTitle(), "审批");
    EXPECT_EQ(tableCell(home->table(), 0, 0).textLabel()->text(), "     我的申请");
    EXPECT_EQ(tableCell(home->table(), 1, 0).textLabel()->text(), "     我的审批");
    // The tab at the end belongs to the label's text, as do the five spaces before the titles
    // above; the comparison fails without them.
    EXPECT_EQ(cardText(0), "审批中(3)\t");
    EXPECT_EQ(cardText(1), "未处理(3)\t");
    render("approvals-home");
}

struct CountCase {
    const char* name;
    const char* reply;
    const char* first;
    const char* second;
};

class ApprovalsHomeCountTest : public ApprovalsHomeTest, public testing::WithParamInterface<CountCase> {};

// The count falls back to 0 when "processed" is empty, null or missing, and also when the server
// refuses, so the cards never show empty brackets for these replies.
TEST_P(ApprovalsHomeCountTest, BothCardsReadProcessedOrZero) {
    open(testsupport::Reply::json(GetParam().reply));
    EXPECT_EQ(cardText(0), GetParam().first);
    EXPECT_EQ(cardText(1), GetParam().second);
}

// OtherKeysAreNotRead sends "unprocessed":"5" and still expects 未处理(0): the second card is filled
// from "processed" despite its label.
INSTANTIATE_TEST_SUITE_P(
    Replies, ApprovalsHomeCountTest,
    testing::Values(
        CountCase{"Processed", R"({"code":"200","processed":"3"})", "审批中(3)\t", "未处理(3)\t"},
        CountCase{"OtherKeysAreNotRead", R"({"code":"200","unprocessed":"5"})", "审批中(0)\t", "未处理(0)\t"},
        CountCase{"Empty", R"({"code":"200","processed":""})", "审批中(0)\t", "未处理(0)\t"},
        CountCase{"Null", R"({"code":"200","processed":null})", "审批中(0)\t", "未处理(0)\t"},
        CountCase{"Missing", R"({"code":"200"})", "审批中(0)\t", "未处理(0)\t"},
        CountCase{"Refused", R"({"code":"500","message":"服务器繁忙"})", "审批中(0)\t", "未处理(0)\t"}),
    [](const auto& info) { return std::string(info.param.name); });

// A closed connection carries no message from the server, so the text has to be the home's own.
TEST_F(ApprovalsHomeTest, AFailureSaysWhy) {
    server.answer("getapprovecount", testsupport::Reply::closed());
    shenPiMainViewController::registerScreen();
    home =
        std::dynamic_pointer_cast<shenPiMainViewController>(ScreenRegistry::make("shenPiMainViewController"));
    nav->pushViewController(home, true);
    finishAnimations();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(progressError(), "获取审批失败");
}

TEST_F(ApprovalsHomeTest, CardsOpenTheirListsAndTheIconTheForm) {
    open(ok(core::Value::dictionary({{"processed", "1"}})));
    tapRow(home->table(), 0, 0);
    ASSERT_TRUE(settle());
    auto mine = top<myThingListViewController>();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->type, 0);
    EXPECT_EQ(mine->getTitle(), "我的申请");
    goBack();

    tapRow(home->table(), 1, 0);
    ASSERT_TRUE(settle());
    auto theirs = top<myThingListViewController>();
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->getTitle(), "我的审批");
    // The first card's list has already sent this request, so the last one recorded is the one
    // that belongs to the second card.
    EXPECT_EQ(requestsOf("getapprovelist").back().field("type"), "1");
    goBack();

    // The label under the icon is not a button; the icon is.
    ui::View* label = nullptr;
    for (const auto& view : home->table().tableFooterView()->subviews()) {
        if (auto* text = dynamic_cast<ui::Label*>(view.get()); text && text->text() == "新建申请")
            label = text;
    }
    // Stops the test if the text is not in the footer; the next line would otherwise dereference a
    // null pointer.
    ASSERT_NE(label, nullptr);
    tap(*label);
    finishAnimations();
    // The home still being on top shows that the tap on the label opened nothing.
    EXPECT_EQ(nav->topViewController(), home.get());
    tap(home->addIcon());
    finishAnimations();
    auto form = top<newShenQingViewController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->getTitle(), "新建申请");

    // Back from the form, with an application filed: the counts are asked again and shown.
    const std::size_t asked = requestsOf("getapprovecount").size();
    // Must be set before going back, because the home asks as it reappears. The count changes from
    // 1 to 2, so a card that was not refreshed would be noticed.
    server.answer("getapprovecount", ok(core::Value::dictionary({{"processed", "2"}})));
    goBack();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(requestsOf("getapprovecount").size(), asked + 1);
    EXPECT_EQ(cardText(0), "审批中(2)\t");
}

}  // namespace
