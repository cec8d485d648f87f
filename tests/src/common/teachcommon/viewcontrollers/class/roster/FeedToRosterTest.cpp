// The road of a sign-in count: the class home feed opens a notice, whose "签到" opens the roster;
// the count the roster raises shows on the notice and on the feed row when the parent goes back.
#include <gtest/gtest.h>

#include "RosterFixture.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classViewController.h"
#include "src/posts/detail/gonggaoDetailHeaderView.h"
#include "src/posts/detail/gonggaoDetailViewController.h"
#include "tests/support/EventLoop.h"

namespace {

// Uses the roster fixture's user and replies, but replaces its stack with one that has the real
// class feed at the root.
class FeedToRosterTest : public RosterFixture {
  protected:
    // The three counts differ (16, 45 and 18), so a screen that picks the wrong field shows a
    // wrong number.
    static core::Value feedRow() {
        return core::Value::dictionary({{"id", "5301"},
                                        {"noticeid", "3"},
                                        {"title", "家长开放日邀请"},
                                        {"datetime", "04-10 08:30"},
                                        {"username", "刘老师"},
                                        {"content", "各位家长：欢迎走进课堂。"},
                                        {"assist", "16"},
                                        {"reply", "45"},
                                        {"sign", "18"},
                                        {"type", "1"},
                                        {"status", "0"}});
    }
    // Does not wait for requests, which lets a test look at a screen before its reload is
    // answered.
    void goBack() {
        nav->popViewController(true);
        finishAnimations();
    }
};

TEST_F(FeedToRosterTest, TheRosterRaisesTheCountOfTheNoticeAndOfTheFeedRow) {
    // Both real screens are registered before the feed or the notice has to open them.
    gonggaoDetailViewController::registerScreen();
    signinViewController::registerScreen();
    server.answer("getclassadlist", ok());
    server.answer("getclasshomelist",
                  ok(core::Value::dictionary(
                      {{"contentlist", core::Value::array({feedRow()})}, {"classname", "三年级二班"}})));
    auto tab = ui::ViewController::create<classViewController>();
    nav = showInNavigation(tab);
    ASSERT_TRUE(settle());

    core::Value notice = feedRow();
    // The notice's detail carries markup where the feed row has plain text; its sign count is the
    // same 18.
    notice.set("content", "<p>各位家长：欢迎走进课堂。</p>");
    server.answer("getnoticecontinfo", ok(core::Value::dictionary({{"notice", notice}})));
    server.answer("getnoticereplylist", ok(core::Value::dictionary({{"replylist", core::Value::array()}})));
    window->layoutIfNeeded();
    auto& cell = dynamic_cast<classTableViewCell&>(tableCell(tab->table(), 0, 0));
    tap(cell.labelTitle());
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<gonggaoDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail) << "the row opened the notice";
    ASSERT_TRUE(settle());
    // The link the whole test rests on: the notice holds the feed row's own count object, so a
    // raise made further up the stack reaches the row without a request.
    EXPECT_TRUE(detail->signCount.isSameObject(tab->feed().at(0)["sign"]));
    EXPECT_EQ(tab->feed().at(0)["sign"].str(), "18") << "the feed row keeps its sign-ins, not the replies";

    // The signed-in parent 1001 is the second record and has not signed in yet, which is why tile
    // 1 is tapped below.
    server.answer("getcontsignlist",
                  roster(core::Value::array({person("1101", "1"), person("1001", "0", "小明妈妈")})));
    server.answer("addsign", ok());
    detail->sign();
    finishAnimations();
    // The roster was opened by the notice and not by open(), so screen is set here for tapTile to
    // work on.
    screen = std::dynamic_pointer_cast<signinViewController>(nav->viewControllers().back());
    ASSERT_TRUE(screen) << "the notice's 签到 opened the roster";
    ASSERT_TRUE(settle());
    window->layoutIfNeeded();
    tapTile(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("addsign").at(0).field("contid"), "5301");

    goBack();
    ASSERT_TRUE(settle());
    // One sign-in raises 18 to 19, and the notice shows it on return.
    EXPECT_EQ(detail->noticeHeader()->signButton().title(), "签到(19)");
    // The feed shows the raised count at once; its reload, here slow, follows.
    server.answer("getclasshomelist", testsupport::Reply::delayed(500, ok()));
    goBack();
    window->layoutIfNeeded();
    EXPECT_EQ(tab->feed().at(0)["sign"].str(), "19");
    EXPECT_EQ(dynamic_cast<classTableViewCell&>(tableCell(tab->table(), 0, 0)).btnQiandao().title(),
              "签到(19)");
    // Lets the slow reload finish before the screens are torn down.
    ASSERT_TRUE(settle());
}

}  // namespace
