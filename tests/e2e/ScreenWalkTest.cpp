// Walks the screens that the scenarios reach, with the sample data, at each of the phone's
// sizes, and checks every one for text a parent would call broken: cut while its box has room
// for another line, cut to a character and "…", cut in a navigation bar, meeting other text or a
// control, or drawn outside the window.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/TextFitCheck.h"

namespace {

struct WindowSize {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

class ScreenWalk : public e2e::AppTest, public testing::WithParamInterface<WindowSize> {
  protected:
    // The script of a walk: steps, each ending in a look (dump and screenshot) under a name.
    struct Walk {
        std::string script;
        std::vector<std::string> looks;

        Walk& then(const std::string& steps) {
            script += steps;
            if (!steps.empty() && steps.back() != '\n') script += "\n";
            return *this;
        }
        Walk& look(const std::string& name) {
            looks.push_back(name);
            script += "dump " + name + ".json\nscreenshot " + name + ".png\n";
            return *this;
        }
        // Opens with a tap, waits until the app is idle and, when given, until `shows` shows, and
        // looks.
        Walk& open(const std::string& selector, const std::string& name, const std::string& shows = {}) {
            return then("tap " + selector + "\nidle" + (shows.empty() ? "" : "\nwaitfor " + shows + "\nidle"))
                .look(name);
        }
        Walk& back(int times = 1) {
            for (int i = 0; i < times; ++i) then("tap image=nav_back\nidle");
            return *this;
        }
    };

    e2e::AppRun check(const Walk& walk) {
        const WindowSize size = GetParam();
        Launch launch;
        launch.size = size.name();
        launch.timeoutMs = 240000;
        // As a parent starts it: no developer's traces, so that anything on stderr is a stray print.
        launch.environment = {{"PARENTS_TRACE", "0"}};
        const e2e::AppRun run = runApp(walk.script, launch);
        EXPECT_TRUE(run.succeeded()) << run.describe();
        const e2e::TextFitCheck fit(size.width, size.height);
        for (const std::string& name : walk.looks) {
            const auto dump = run.dumps.find(name + ".json");
            if (dump == run.dumps.end()) continue;  // the run says why it did not get there
            for (const std::string& problem : fit.problems(dump->second))
                ADD_FAILURE() << size.name() << " " << name << ": " << problem;
        }
        return run;
    }
};

TEST_P(ScreenWalk, EveryScreenFitsItsText) {
    ASSERT_TRUE(useChat());
    // The meetings' talk in the archive: the message list's rows end in previews longer than
    // their room.
    ASSERT_TRUE(seedMeetingHistory({}));
    Walk walk;
    // Signed out: the first screen, and the sign-in that the class tab asks for.
    walk.then("idle").look("00-start");
    walk.open("text=班级", "01-sign-in", "placeholder=请输入手机号或用户名");
    // Signed in as the class's parent.
    walk.then(
        "type placeholder=请输入手机号或用户名 13800000001\ntype placeholder=请输入登录密码 parent01\n"
        "tap text=登 录\nidle\nwaitgone text=登录成功\nidle");
    walk.open("text=班级", "10-class-home", "text=家长开放日邀请：欢迎走进三年级二班");
    // Further down the feed, the rows with the largest counts.
    walk.then("drag class=TableView 0 -400\nidle").look("10-class-home-2");
    walk.then("drag class=TableView 0 -400\nidle").look("10-class-home-3");
    walk.then("drag class=TableView 0 -3000\nidle").look("10-class-home-end");
    walk.then("drag class=TableView 0 4000\nidle");
    walk.open("text=家长开放日邀请：欢迎走进三年级二班", "11-notice", "text=签到")
        .open("text=签到", "12-roster", "text=张一凡妈妈")
        .back(2);
    walk.open("tag=273", "13-notice-categories", "text=班级公告")
        .open("text=班级公告", "14-notice-list")
        .back(2);
    walk.open("tag=274", "15-class-space", "class=classZoneTableViewCell").back();
    walk.open("tag=275", "16-albums", "text=春游(4)")
        .open("text=春游(4)", "17-album", "text=八点半在校门口集合出发，孩子们都很兴奋。")
        .back(2);
    walk.open("tag=276", "18-address-book", "text=张一凡妈妈").back();
    walk.open("tag=277", "19-meetings").open("text=三年级二班期中家长会", "19-meeting").back(2);
    // The notice's photo shows once its place is laid out.
    walk.then(
            "push gonggaoDetailViewController {\"type\":0,\"ID\":\"5301\"}\nidle\nwaitfor "
            "id=0/0/0/0/3/8\nidle")
        .look("20-notice-with-pictures")
        .back();
    walk.then(
            "push fileManagerMainViewController {\"ID\":\"g101\"}\nidle\nwaitfor "
            "text=三年级二班期中考试安排.pdf\nidle")
        .look("21-file-manager")
        .open("tag=3", "22-file-manager-pictures", "text=春游合影.jpg")
        .back();
    walk.then("push newZoneViewController\nidle").look("23-class-space-composer").back();
    walk.open("text=消息", "40-messages").open("tag=2", "41-contacts", "text=张一凡妈妈");
    // A conversation longer than the screen, opened afresh: its newest message shows.
    walk.open("text=张一凡妈妈", "42-conversation", "placeholder=输入新消息");
    for (int i = 1; i <= 8; ++i)
        walk.then("type placeholder=输入新消息 周五家长会的第" + std::to_string(i) +
                  "件事\nkey return\nidle");
    walk.then("waitfor text=周五家长会的第8件事").look("43-conversation-written").back();
    walk.open("text=张一凡妈妈", "44-conversation-again", "text=周五家长会的第8件事").back();
    walk.open("text=我的", "50-me")
        .open("text=审批", "51-approvals", "image=add_new_shenqing")
        .open("image=add_new_shenqing", "52-new-application")
        .back()
        .open("image=shenqing_icon", "53-my-applications",
              "text=王小明因感冒发烧，5月13日请假一天，在家休息。")
        .open("image=arraw_gray", "53-my-applications-states")
        .open("text= 审批中", "53-my-applications-under-approval")
        .back(2);
    // A time album under the longest name the editor takes.
    walk.open("image=me_time", "54-time-albums", "text=小明的成长(4)")
        .open("image=album_create", "55-album-manage-bar")
        .open("image=createAlbum", "56-new-album")
        .then(
            "type placeholder=相册名称(10个字以内) 六年级毕业旅行纪念册\n"
            "type placeholder=相册描述信息 毕业旅行\ntap text=创建相册\nidle\nwaitfor "
            "text=相册还没有照片，动手上传吧")
        .look("57-new-empty-album")
        .back()
        .then("waitfor text=六年级毕业旅行纪念册(0)\nidle")
        .look("58-time-albums-with-the-new-one")
        .back();
    // The community last: its market stands in front of the tabs.
    walk.open("text=社区", "30-community", "text=家长交流区")
        .open("text=家长交流区", "31-forum", "text=孩子写作业拖拉，大家有什么好办法？")
        .open("text=孩子写作业拖拉，大家有什么好办法？", "32-topic", "text=话题详情")
        .back()
        .open("text=发话题", "33-topic-composer")
        .back(2);
    walk.then("drag class=TableView 0 -420\nidle").look("34-community-scrolled");
    walk.open("text=家长商城", "35-market", "text=购物车").open("text=分类", "36-market-categories");
    walk.then("quit");
    const e2e::AppRun run = check(walk);
    // Every screen above worked: nothing for a developer's eyes on the terminal.
    EXPECT_EQ(run.standardError, "");

    // Opened again, the conversation stands at its newest message, above the input bar.
    const e2e::AppDump& again = run.dump("44-conversation-again.json");
    const auto newest = again.withText("周五家长会的第8件事");
    const auto bar = again.ofClass("DXMessageToolBar");
    ASSERT_EQ(newest.size(), 1u) << "the newest message shows";
    ASSERT_EQ(bar.size(), 1u);
    const core::Value shown = newest[0]["textFrame"];
    EXPECT_GT(shown["height"].toDouble(), 0) << "the newest message is in view";
    EXPECT_LE(shown["y"].toDouble() + shown["height"].toDouble(), bar[0]["frame"]["y"].toDouble())
        << "the newest message stands above the input bar";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenWalk,
                         testing::Values(WindowSize{320, 568}, WindowSize{375, 667}, WindowSize{414, 736}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return "w" + info.param.name();
                         });

}  // namespace
