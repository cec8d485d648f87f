// The class tab against the sample server: a parent without a class applies to join class 101,
// waits for the head teacher and finds the class home at the next sign-in; a parent of the
// class opens a notice from the feed, signs in on its roster, and looks through an album.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"

namespace {

using e2e::has;

// The fixture only names the group; its tools are those of AppTest.
class ClassTabScenario : public e2e::AppTest {};

// Signs a parent in from the me tab and waits until the "登录成功" hint has gone.
std::string signIn(const std::string& account, const std::string& password) {
    // The text ends with a newline, so a caller can append further script lines directly. Waiting
    // for the hint to go keeps it out of the screenshots and dumps that follow.
    return e2e::AppTest::signInLines(account, password) + "idle\nwaitgone text=登录成功\n";
}

// One script signs the same account in twice, since the accepted membership is looked for after a
// new sign-in. The dumps between record the three states in order: gate, waiting, home.
TEST_F(ClassTabScenario, AParentJoinsTheClassWaitsAndFindsItsHome) {
    ASSERT_TRUE(useChat());
    // The head teacher accepts two seconds after the application came.
    setServerArguments({"--accept-joins-after", "2"});
    // The wait of 2500 ms must stay longer than the two seconds given to the server above. It
    // starts only after the waiting text shows, so at least 500 ms are left over; raising one
    // number means raising the other.
    const e2e::AppRun run = runApp(signIn("13800000002", "parent02") + R"(
tap text=班级
idle
waitfor text=加入班级
dump gate.json
screenshot 1-gate.png
tap text=加入班级
idle
# The mobile number is the parent's own already; the identity field first says its form.
tap placeholder=请填写您的身份（必填）
idle
alert 确定
idle
type placeholder=请填写您的身份（必填） 李小红妈妈
type placeholder=请输入邀请码（必填） 731024
screenshot 2-join-form.png
tap text=确 定
idle
waitfor text=您的申请已提交,请联系班主任老师审核...
dump waiting.json
screenshot 3-waiting.png
# Time itself: the head teacher accepts two seconds after the application came.
wait 2500
tap text=我的
idle
tap text=退出登录
idle
alert 确定
idle
)" + signIn("13800000002", "parent02") +
                                   R"(
tap text=班级
idle
waitfor text=相册
dump home.json
screenshot 4-class-home.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& gate = run.dump("gate.json");
    EXPECT_EQ(gate.selectedTab(), "班级");
    EXPECT_FALSE(gate.withText("加入班级").empty()) << "the gate stands before the class";

    const e2e::AppDump& waiting = run.dump("waiting.json");
    EXPECT_FALSE(waiting.withText("您的申请已提交,请联系班主任老师审核...").empty())
        << "the application waits for the head teacher";
    // The form's button is written with a space, "确 定", unlike the alert's "确定", so this looks for
    // the form and not for an alert.
    EXPECT_TRUE(waiting.withText("确 定").empty()) << "the join form closed";

    const e2e::AppDump& home = run.dump("home.json");
    EXPECT_EQ(home.navigationTitle(), "三年级二班") << "accepted: the class home shows";
    // The gate's own text must be gone too, so the home is shown in its place and not together
    // with it.
    EXPECT_TRUE(home.withText("加入班级").empty());
    EXPECT_FALSE(home.withText("相册").empty());
}

// The notice and the feed are each dumped again after the sign-in on the roster, while going back
// one screen at a time. The order of the nav_back taps decides which screen each dump shows.
TEST_F(ClassTabScenario, AParentSignsInOnTheRosterAndLooksThroughAnAlbum) {
    ASSERT_TRUE(useChat());
    // The script waits for a text of the next screen before each first dump there, and for "签到成功"
    // to go before the signed roster is dumped.
    const e2e::AppRun run = runApp(signIn("13800000001", "parent01") + R"(
tap text=班级
idle
waitfor text=家长开放日邀请：欢迎走进三年级二班
dump home.json
screenshot 1-class-home.png
tap text=家长开放日邀请：欢迎走进三年级二班
idle
waitfor text=签到
dump notice.json
tap text=签到
idle
waitfor text=张一凡妈妈
dump roster.json
screenshot 2-roster.png
tap text=小明妈妈
idle
waitgone text=签到成功
idle
dump signed.json
screenshot 3-roster-signed.png
tap image=nav_back
idle
dump notice-after.json
tap image=nav_back
idle
dump home-after.json
tap tag=275
idle
waitfor text=运动会(4)
dump albums.json
screenshot 4-albums.png
tap text=春游(4)
idle
waitfor text=八点半在校门口集合出发，孩子们都很兴奋。
dump album.json
screenshot 5-album.png
tap text=八点半在校门口集合出发，孩子们都很兴奋。
idle
waitfor class=XHImageViewer
idle
dump photo.json
screenshot 6-photo.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& home = run.dump("home.json");
    EXPECT_EQ(home.navigationTitle(), "三年级二班");
    EXPECT_TRUE(has(home.controllers(), "classViewController"));

    const e2e::AppDump& notice = run.dump("notice.json");
    EXPECT_TRUE(has(notice.controllers(), "gonggaoDetailViewController")) << run.describe();

    const e2e::AppDump& roster = run.dump("roster.json");
    EXPECT_TRUE(has(roster.controllers(), "signinViewController"));
    EXPECT_FALSE(roster.withText("张一凡妈妈").empty()) << "the class's parents are on the roster";

    // Both dumps are taken on the way back without restarting the app, so the screens behind the
    // roster must have taken up the new count by themselves.
    EXPECT_FALSE(run.dump("notice-after.json").withText("签到(19)").empty())
        << "the count is raised on return";
    EXPECT_FALSE(run.dump("home-after.json").withText("签到(19)").empty()) << "and on the feed's row";

    const e2e::AppDump& albums = run.dump("albums.json");
    EXPECT_EQ(albums.navigationTitle(), "相册");
    EXPECT_FALSE(albums.withText("运动会(4)").empty());

    const e2e::AppDump& album = run.dump("album.json");
    EXPECT_EQ(album.navigationTitle(), "春游");
    // An entry's time is expected to the minute, in exactly this form; a change of the format or
    // of the sample album breaks the check.
    EXPECT_FALSE(album.withText("2026-04-12 08:40").empty());

    EXPECT_FALSE(run.dump("photo.json").ofClass("XHImageViewer").empty()) << "the photo shows full screen";
}

}  // namespace
