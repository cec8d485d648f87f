// Every approval screen that fails to get or send something says what failed when the server
// gives no message of its own.
#include <gtest/gtest.h>

#include <functional>

#include "ApprovalsFixture.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/isShenPiAgreeViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/myThingListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selctPeopleViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/selectShenQingTypeViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenPiMainViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenQingLiuChengViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenqingDetailViewController.h"

namespace {

// One row of the table: an operation made to fail, a factory for the screen that sends it, and the
// text expected for it. The factory is called once per kind of failure, so no state carries over
// from one screen to the next.
struct FailureCase {
    const char* name;
    // The operation that fails; the others answer as the server would.
    const char* failing;
    std::function<ui::ViewControllerPtr()> screen;
    const char* shown;
    // Sends what the screen sends on a tap after it loaded (the decision's 确定).
    std::function<void(ui::ViewController&)> act = {};
};

// GoogleTest runs the body once per FailureCase, and SetUp gives each run a new navigation stack
// with the me tab at its root.
class ApprovalFailuresTest : public ApprovalsFixture, public testing::WithParamInterface<FailureCase> {};

TEST_P(ApprovalFailuresTest, TheTextNamesWhatFailed) {
    // These answers cover the screens' other requests, so the error on show can only come from the
    // failing operation. In the ListTypes case, for instance, the rows still arrive while the
    // types do not.
    server.answer("getapprovecount", ok(core::Value::dictionary({{"processed", "1"}})));
    server.answer("getapprovetypelist", ok(core::Value::dictionary({{"typelist", types(2)}})));
    server.answer("getapprovelist", ok(core::Value::dictionary({{"approvelist", page(2)}})));
    server.answer("getapproveslist", ok(core::Value::dictionary({{"userlist", approvers({"刘老师"})}})));
    server.answer("getapproveinfo", record("5002"));
    // Two ways to fail without a message: the connection closes with no reply at all, or a refusal
    // arrives whose message is empty. An empty message must not be shown as it is; both have to
    // end in the screen's own text.
    for (const testsupport::Reply& reply :
         {testsupport::Reply::closed(), testsupport::Reply::json(R"({"code":"500","message":""})")}) {
        // Replaces the good answer given above for the same operation, so it has to come after
        // those lines and before the screen is pushed.
        server.answer(GetParam().failing, reply);
        ui::ViewControllerPtr screen = GetParam().screen();
        push(screen);
        // Without an act the failure has already happened while the screen loaded, and push() has
        // waited for it. The decision sends its request only on the tap, so its reply needs a
        // second wait.
        if (GetParam().act) {
            GetParam().act(*screen);
            ASSERT_TRUE(settle());
        }
        EXPECT_EQ(progressError(), GetParam().shown);
        // Clears the first failure's error and pops its screen, so the second pass cannot succeed
        // on a text left over from the first.
        closeOverlays();
        goBack();
    }
}

// T has to be named by the caller: it fixes the argument type of setUp, which is what lets the
// table pass lambdas taking auto&.
template <typename T>
std::function<ui::ViewControllerPtr()> make(std::function<void(T&)> setUp = {}) {
    // setUp is captured by value because the factory runs long after make() has returned. It is
    // applied before the screen is pushed, so fields such as type, data and ID are in place when
    // loading starts; an empty setUp is skipped.
    return [setUp] {
        auto screen = ui::ViewController::create<T>();
        if (setUp) setUp(*screen);
        return screen;
    };
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, ApprovalFailuresTest,
    testing::Values(
        FailureCase{"Home", "getapprovecount", make<shenPiMainViewController>(), "获取审批失败"},
        FailureCase{"Applications", "getapprovelist", make<myThingListViewController>(), "获取审批失败"},
        FailureCase{"Approvals", "getapprovelist",
                    make<myThingListViewController>([](auto& list) { list.type = 1; }), "获取审批失败"},
        FailureCase{"ListTypes", "getapprovetypelist", make<myThingListViewController>(), "获取申请类型失败"},
        FailureCase{"TypeChooser", "getapprovetypelist", make<selectShenQingTypeViewController>(),
                    "获取申请类型失败"},
        FailureCase{"FlowChooser", "getapprovetypelist", make<shenQingLiuChengViewController>(),
                    "获取申请类型失败"},
        FailureCase{"ApproverChooser", "getapproveslist", make<selctPeopleViewController>(),
                    "获取审批人失败"},
        FailureCase{"Detail", "getapproveinfo", make<shenqingDetailViewController>([](auto& detail) {
                        detail.data = core::Value::dictionary({{"id", "5002"}});
                    }),
                    "获取申请详情失败"},
        FailureCase{"Decision", "submitapprove", make<isShenPiAgreeViewController>([](auto& decision) {
                        decision.isAgree = true;
                        decision.ID = "5002";
                    }),
                    "提交审批失败",
                    [](ui::ViewController& screen) {
                        // The cast is to a reference, so a screen of another type would throw
                        // instead of giving a null pointer.
                        dynamic_cast<isShenPiAgreeViewController&>(screen).rightBtnClicked(nullptr);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
