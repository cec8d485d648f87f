// A parent browses the community tab without an account (from the sign-in's "逛一逛"), opens
// a forum, a topic and the market; then signs in, writes a topic with a photo and finds it at
// the top of the forum, and reads the class space.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/E2ePaths.h"

namespace {

using e2e::has;

// Nothing is added to AppTest; the two tests differ in whether the script signs in.
class CommunityScenario : public e2e::AppTest {};

// No sign-in lines and no useChat here: what the script reaches must work without an account.
TEST_F(CommunityScenario, ASignedOutParentBrowsesTheForumsATopicAndTheMarket) {
    // The two nav_back taps undo two steps, from the topic to the forum and from the forum to the
    // community page, where the market's entry is awaited.
    const e2e::AppRun run = runApp(R"(
idle
tap text=班级
idle
tap text=逛一逛
idle
waitfor text=家长交流区
idle
dump community.json
screenshot 1-community.png
tap text=家长交流区
idle
waitfor text=孩子写作业拖拉，大家有什么好办法？
dump forum.json
screenshot 2-forum.png
tap text=孩子写作业拖拉，大家有什么好办法？
idle
waitfor text=话题详情
idle
dump topic.json
screenshot 3-topic.png
tap image=nav_back
idle
tap image=nav_back
idle
waitfor text=家长商城
tap text=家长商城
idle
waitfor text=购物车
dump market.json
screenshot 4-market-home.png
tap text=分类
idle
screenshot 5-market-categories.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& community = run.dump("community.json");
    EXPECT_EQ(community.selectedTab(), "社区");
    EXPECT_EQ(community.navigationTitle(), "社区");
    EXPECT_FALSE(community.withText("阅读推荐").empty());
    EXPECT_FALSE(community.withText("话题：开学文具套装即将上架").empty());
    EXPECT_FALSE(community.withText("学习用品、亲子好物，商城筹备中").empty());
    EXPECT_FALSE(community.ofClass("PublicAdScrollView").empty());

    const e2e::AppDump& forum = run.dump("forum.json");
    EXPECT_EQ(forum.navigationTitle(), "家长交流区");
    EXPECT_FALSE(forum.withText("孩子写作业拖拉，大家有什么好办法？").empty());
    EXPECT_FALSE(forum.withText("发话题").empty());

    const e2e::AppDump& topic = run.dump("topic.json");
    EXPECT_EQ(topic.navigationTitle(), "话题详情");
    // The spaces around the name and the arrow are part of the expected text.
    EXPECT_FALSE(topic.withText(" 家长交流区 > ").empty());

    const e2e::AppDump& market = run.dump("market.json");
    // The market is recognised by its own controller as well as by its title.
    EXPECT_TRUE(has(market.controllers(), "markeTabbar"));
    EXPECT_EQ(market.navigationTitle(), "商城首页");
    EXPECT_FALSE(market.withText("购物车").empty());
}

TEST_F(CommunityScenario, ASignedInParentWritesATopicWithAPhotoAndReadsTheClassSpace) {
    ASSERT_TRUE(useChat());
    // The picker script finds the photo by its file name, so the picture is put into the app
    // user's pictures folder, under a name of its own, before the app starts. QFile::copy does not
    // overwrite, so a file already there under that name fails the test here.
    const QString pictures = QString::fromStdString(userHome()) + "/Pictures";
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(e2e::E2ePaths::sourceDir() +
                                                   "/resources/sample-data/upload/space-drawing.jpg"),
                            pictures + "/xiaoming-drawing.jpg"));
    // The raw string starts with its first command right away because signInLines ends its last
    // line. After "发 布" is tapped, the script waits for that button to go, which is its sign that
    // the composer has closed; dumping earlier could catch the composer instead of the forum.
    const e2e::AppRun run = runApp(e2e::AppTest::signInLines() + R"(idle
waitgone text=登录成功
tap text=社区
idle
waitfor text=家长交流区
tap text=家长交流区
idle
waitfor text=发话题
tap text=发话题
idle
type placeholder=输入话题标题 小明的画，请大家看看
type class=TextView 周末在家画的春天，家长们觉得怎么样？
tap image=addImage
idle
alert 从相册中选择
idle
tap text=xiaoming-drawing.jpg
idle
tap text=完成
idle
screenshot 6-topic-composer.png
tap text=发 布
idle
waitgone text=发 布
idle
dump forum-after.json
screenshot 7-forum-with-new-topic.png
tap image=nav_back
idle
tap text=班级
idle
waitfor tag=274
# The "空间" icon's button.
tap tag=274
idle
waitfor class=classZoneTableViewCell
idle
dump space.json
screenshot 8-class-space.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& after = run.dump("forum-after.json");
    EXPECT_EQ(after.navigationTitle(), "家长交流区") << "the composer went back to the forum";
    // The new topic heads the list: the topmost row is ours.
    const auto rows = after.ofClass("themeShowTableViewCell");
    // On an empty list min_element returns the end, which must not be dereferenced below.
    ASSERT_FALSE(rows.empty());
    // The topmost row is the one with the smallest y, whatever order the dump lists them in: of
    // rows at 180, 96 and 264 it takes the one at 96.
    const core::Value top = *std::min_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a["frame"]["y"].toDouble() < b["frame"]["y"].toDouble();
    });
    // Wrapping the row as a dump of its own limits the search to that row, so the title further
    // down the forum would not pass.
    EXPECT_FALSE(e2e::AppDump(top).withText("小明的画，请大家看看").empty())
        << "the new topic heads the forum";
    EXPECT_FALSE(e2e::AppDump(top).withText("图").empty()) << "with its picture badge";

    const e2e::AppDump& space = run.dump("space.json");
    EXPECT_EQ(space.navigationTitle(), "班级空间");
    EXPECT_FALSE(space.ofClass("classZoneTableViewCell").empty());
    EXPECT_FALSE(space.withText("发动态").empty());
}

}  // namespace
