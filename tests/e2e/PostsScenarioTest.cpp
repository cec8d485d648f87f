// A parent signs in, opens the notice categories through the class tab's 公告 icon and a notice
// of the class, reads it with its pictures, video and replies; then a class-space post and a
// forum topic in the same detail screen.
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

class PostsScenario : public e2e::AppTest {};

// Signs the class-101 parent in from the me tab.
const std::string kSignIn = e2e::AppTest::signInLines() +
                            "idle\n"
                            "# The \"登录成功\" hint has gone before the screenshots.\n"
                            "waitgone text=登录成功\n";

// The script runs to its end before any check starts. Each dump line in it saves the screen under
// a name, and the checks below read the screens back by those names, so a dump renamed in the
// script must be renamed below too.
TEST_F(PostsScenario, AParentReadsTheClassNoticeAndItsReplies) {
    ASSERT_TRUE(useChat());
    // The two waitfor lines stand before the dumps that depend on loaded content: idle alone
    // follows each tap, while waitfor names something that has to be on the screen first. The
    // spaces inside 2026-04-10 08:30    来自：班级公告 belong to the label, as in the check further down.
    const e2e::AppRun run = runApp(std::string(kSignIn) + R"(
tap text=班级
idle
waitfor tag=273
dump class-home.json
# The class home's first icon, 公告.
tap tag=273
idle
dump categories.json
screenshot 1-notice-categories.png
tap text=班级公告
idle
dump notices.json
screenshot 2-class-notices.png
tap text=家长开放日邀请：欢迎走进三年级二班
idle
waitfor text=2026-04-10 08:30    来自：班级公告
idle
dump notice.json
screenshot 3-notice-detail.png
drag class=TableView 0 -420
idle
screenshot 4-notice-body.png
drag class=TableView 0 -420
idle
screenshot 5-notice-replies.png
dump replies.json
tap image=nav_back
idle
dump back-on-list.json
screenshot 6-back-on-list.png
)");
    // An ASSERT, because the checks below read dumps that a run stopped halfway would not have
    // written.
    ASSERT_TRUE(run.succeeded()) << run.describe();

    EXPECT_TRUE(has(run.dump("class-home.json").controllers(), "classViewController"));
    const e2e::AppDump& categories = run.dump("categories.json");
    EXPECT_EQ(categories.navigationTitle(), "公告");
    EXPECT_FALSE(categories.withText("教育局公告").empty());
    EXPECT_FALSE(categories.withText("校级公告").empty());
    // The category row previews its newest notice: the title behind the prefix 公告：, then the
    // teacher and the time with two spaces between them.
    EXPECT_FALSE(categories.withText("公告：家长开放日邀请：欢迎走进三年级二班").empty());
    EXPECT_FALSE(categories.withText("刘老师  2026-04-10 08:30").empty());

    const e2e::AppDump& notices = run.dump("notices.json");
    EXPECT_EQ(notices.navigationTitle(), "班级公告");
    EXPECT_FALSE(notices.withText("45回复  2026-04-10 08:30").empty());

    const e2e::AppDump& notice = run.dump("notice.json");
    EXPECT_TRUE(has(notice.controllers(), "gonggaoDetailViewController"));
    EXPECT_EQ(notice.navigationTitle(), "公告详情");
    EXPECT_FALSE(notice.withText("家长开放日邀请：欢迎走进三年级二班").empty());
    EXPECT_FALSE(notice.withText("2026-04-10 08:30    来自：班级公告").empty());
    EXPECT_FALSE(notice.withText("签到(18)").empty());
    // Searches inside the text with find, so the sentence may stand anywhere in a longer body.
    EXPECT_FALSE(notice
                     .find([](const core::Value& v) {
                         return v["text"].str().find("家长开放日定于4月18日") != std::string::npos;
                     })
                     .empty())
        << "the body shows";

    const e2e::AppDump& replies = run.dump("replies.json");
    // How far a drag throws the list depends on the machine's pace; some rows show in any case.
    EXPECT_GE(replies.ofClass("replayListTableViewCell").size(), 3u) << "the replies show under the notice";
    // One floor label is enough, whichever rows the drags left in view: 沙发, 板凳 or a text holding
    // 楼, such as the 3楼 of the reply test below.
    EXPECT_FALSE(replies
                     .find([](const core::Value& v) {
                         const std::string text = v["text"].str();
                         return text == "沙发" || text == "板凳" || text.find("楼") != std::string::npos;
                     })
                     .empty());

    // The notice just read has lost its red dot; the two others keep theirs.
    const e2e::AppDump& back = run.dump("back-on-list.json");
    EXPECT_EQ(back.navigationTitle(), "班级公告");
    // Tag 277 is counted on this list only; on the class home the same tag belongs to an icon.
    // Three notices less the one just read leave 2 dots, so a dot that stayed would give 3.
    const auto dots = back.find([](const core::Value& v) { return v["tag"].toInt() == 277; });
    EXPECT_EQ(dots.size(), 2u);
}

// Pushes the detail screen by its class name instead of tapping through lists. The type in the
// JSON decides what it shows: 1 gives 动态详情 and 2 gives 话题详情, the titles checked below. The topic
// is pushed on top of the post, without going back first.
TEST_F(PostsScenario, AClassSpacePostAndATopicShowInTheDetailScreen) {
    ASSERT_TRUE(useChat());
    const e2e::AppRun run = runApp(std::string(kSignIn) + R"(
push gonggaoDetailViewController {"type":1,"ID":"6003"}
idle
waitfor text=画得真好看！
idle
dump space.json
screenshot 7-space-detail.png
push gonggaoDetailViewController {"type":2,"ID":"7002","forumid":"1","fromwhere":"家长交流区"}
idle
waitfor text=1条回复
idle
dump topic.json
screenshot 8-topic-detail.png
tap text=分享
idle
screenshot 9-topic-share.png
dump share.json
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& space = run.dump("space.json");
    EXPECT_EQ(space.navigationTitle(), "动态详情");
    EXPECT_FALSE(space.withText("张一凡妈妈").empty());
    // The absence counts because the dump was taken after waitfor had seen 画得真好看！, so the screen
    // was filled by then. The topic below does offer 分享, which the script taps.
    EXPECT_TRUE(space.withText("分享").empty()) << "a class-space post is not shared";
    EXPECT_FALSE(space.withText("画得真好看！").empty());

    const e2e::AppDump& topic = run.dump("topic.json");
    EXPECT_EQ(topic.navigationTitle(), "话题详情");
    EXPECT_FALSE(topic.withText("推荐几本适合三年级的课外书").empty());
    // Built from the fromwhere value of the push: 家长交流区 becomes " 家长交流区 > ", with the spaces as
    // part of the label.
    EXPECT_FALSE(topic.withText(" 家长交流区 > ").empty());
    EXPECT_FALSE(topic.withText("1条回复").empty());

    const e2e::AppDump& share = run.dump("share.json");
    EXPECT_FALSE(share.withText("微信朋友圈").empty());
    EXPECT_FALSE(share.withText("QQ空间").empty());
}

// The picture has to be in the folder before runApp, since the script picks it by its file name.
// The script then writes the reply, attaches the picture and publishes, with a dump before and
// after to compare.
TEST_F(PostsScenario, AParentRepliesWithAPhotoFromThePicturesFolder) {
    ASSERT_TRUE(useChat());
    // The parent's own picture, in the desktop's pictures folder.
    const QString pictures = QString::fromStdString(userHome()) + "/Pictures";
    // mkpath also succeeds when the folder exists already, but QFile::copy refuses to overwrite,
    // so the target name must be new in this home.
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(e2e::E2ePaths::sourceDir() +
                                                   "/resources/sample-data/upload/space-drawing.jpg"),
                            pictures + "/xiaoming-drawing.jpg"));
    // The label 发 布 has a space in the middle. Waiting until it is gone means the composer has
    // closed, so after.json shows the notice and not the composer.
    const e2e::AppRun run = runApp(std::string(kSignIn) + R"(
push gonggaoListViewController {"ID":"3","type":"3","title":"班级公告"}
idle
tap text=本周作业安排
idle
waitfor text=回复
dump before.json
tap text=回复
idle
screenshot 1-reply-composer.png
type class=TextView 收到，这是小明画的画，请老师看看。
tap image=addImage
idle
alert 从相册中选择
idle
tap text=xiaoming-drawing.jpg
idle
screenshot 2-picker.png
tap text=完成
idle
screenshot 3-reply-with-photo.png
tap text=发 布
idle
waitgone text=发 布
idle
dump after.json
drag class=TableView 0 -300
idle
screenshot 4-reply-at-the-end.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();
    const e2e::AppDump& before = run.dump("before.json");
    // Without this, a sample reply with the same words would let the check on after.json pass
    // although nothing was published.
    EXPECT_TRUE(before.withText("收到，这是小明画的画，请老师看看。").empty());
    const e2e::AppDump& after = run.dump("after.json");
    EXPECT_EQ(after.navigationTitle(), "公告详情") << "the composer went back to the notice";
    EXPECT_FALSE(after.withText("收到，这是小明画的画，请老师看看。").empty()) << "the reply shows";
    // Two replies and the new one make 3, which must show twice: as the floor of the new row, 3楼,
    // and as the notice's count, (3).
    EXPECT_FALSE(after.withText("3楼").empty()) << "at the end, after the two replies there were";
    EXPECT_FALSE(after.withText("(3)").empty()) << "the notice counts it";
}

// Opens three composers on top of one another, each by a push. The class-space one is only
// pictured, while the topic and notice ones are dumped as well and checked.
TEST_F(PostsScenario, TheComposersAsAParentSeesThem) {
    ASSERT_TRUE(useChat());
    const e2e::AppRun run = runApp(std::string(kSignIn) + R"(
push newSubjectViewController {"forumid":"1"}
idle
screenshot 1-topic-composer.png
dump topic.json
push newZoneViewController
idle
screenshot 2-space-composer.png
push newGonggaoViewController {"type":"3","ID":"3"}
idle
screenshot 3-notice-composer.png
dump notice.json
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();
    EXPECT_EQ(run.dump("topic.json").navigationTitle(), "发话题");
    EXPECT_FALSE(run.dump("topic.json").withText("发 布").empty());
    // A parent has no publishing range to choose.
    EXPECT_TRUE(run.dump("notice.json").withText(" 选择发布区域").empty());
}

}  // namespace
