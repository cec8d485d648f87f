// A parent files a leave application, the teacher agrees through the sample server's operations
// and the parent sees the decision; the parent downloads and opens the class's PDF and photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"

namespace {

using e2e::has;

// The fixture adds nothing of its own; the chat, the sample server and the app runs come from
// AppTest.
class ClassServicesScenario : public e2e::AppTest {};

// This one text ties the stages together: it is typed into the form, matched against the server's
// list and looked for on the parent's screens. It must stay the same in each place and differ from
// the other applications' texts.
const char* kLeave = "王小明周五发烧，请假一天。";

// Signs the class-101 parent in from the me tab.
const std::string kSignIn = e2e::AppTest::signInLines() +
                            "idle\n"
                            "# The \"登录成功\" hint has gone before the screenshots.\n"
                            "waitgone text=登录成功\n";

// Two app runs with the server calls between them: the first files the application, the calls play
// the teacher, and the second reads the outcome. Each stage asserts success before the next,
// because the later ones need what it left behind.
TEST_F(ClassServicesScenario, ALeaveApplicationIsAgreedByTheTeacher) {
    ASSERT_TRUE(useChat());
    // The raw string breaks off right after the space behind the placeholder, so kLeave becomes
    // the rest of the same type line. A line break there would part the text from its command.
    const e2e::AppRun filing = runApp(std::string(kSignIn) + R"(
tap text=审批
idle
dump home.json
screenshot 1-approvals-home.png
tap image=add_new_shenqing
idle
tap text=申请类型
idle
screenshot 2-type-chooser.png
tap text=请假
idle
tap text=选择审批人（必选）
idle
screenshot 3-approver-chooser.png
tap text=刘老师
idle
type placeholder=填写申请内容（必填） )" +
                                      kLeave + R"(
screenshot 4-new-application.png
tap text=提交
idle
waitgone text=申请成功
idle
dump filed.json
screenshot 5-back-home.png
)");
    ASSERT_TRUE(filing.succeeded()) << filing.describe();
    const e2e::AppDump& home = filing.dump("home.json");
    // home.json was dumped before the form was opened, so the count of 1 in the two cards does not
    // include the application filed by this script.
    EXPECT_EQ(home.navigationTitle(), "审批");
    // Both cards show the server's one count: the parent's application under approval.
    EXPECT_FALSE(home.withText("审批中(1)\t").empty())
        << "the sample parent has one application under approval";
    EXPECT_FALSE(home.withText("未处理(1)\t").empty()) << "the second card shows the same count";
    EXPECT_EQ(filing.dump("filed.json").navigationTitle(), "审批") << "the form went back after filing";

    // The teacher finds the application among those waiting for him and agrees, ending the flow.
    const core::Value waiting = sampleServer().call(
        "getapprovelist",
        {{"type", "1"}, {"typeid", "0"}, {"status", "1"}, {"startpage", "1"}, {"userid", "2001"}});
    // The id is not known to the test beforehand, so the row is recognised by its content and its
    // id is kept for the decision.
    std::string applyId;
    for (const auto& row : waiting["approvelist"].items()) {
        if (row["content"].str() == kLeave) applyId = row["id"].str();
    }
    // Stops here when no row matched; otherwise the decision would be sent with an empty applyid
    // and fail for a less telling reason.
    ASSERT_FALSE(applyId.empty()) << "the teacher does not see the application";
    const core::Value decided = sampleServer().call("submitapprove", {{"applyid", applyId},
                                                                      {"agree", "1"},
                                                                      {"finish", "1"},
                                                                      {"nextto", ""},
                                                                      {"reason", "好的，注意休息。"},
                                                                      {"userid", "2001"}});
    ASSERT_EQ(decided["code"].str(), "200") << decided["message"].str();

    // This script has no sign-in lines: it counts on the parent still being signed in from the
    // first run. It waits for the application's text before dumping and tapping, since the list
    // has to arrive first.
    const e2e::AppRun reading = runApp(R"(
idle
tap text=我的
idle
tap text=审批
idle
waitfor image=shenqing_icon
tap image=shenqing_icon
idle
waitfor text=)" + std::string(kLeave) + R"(
dump mine.json
screenshot 6-my-applications.png
tap text=)" + std::string(kLeave) + R"(
idle
waitfor text=刘老师 同意
dump detail.json
screenshot 7-application-detail.png
)");
    ASSERT_TRUE(reading.succeeded()) << reading.describe();
    const e2e::AppDump& mine = reading.dump("mine.json");
    EXPECT_EQ(mine.navigationTitle(), "我的申请");
    EXPECT_FALSE(mine.withText(kLeave).empty());
    const auto texts = mine.texts();
    const auto row = std::find(texts.begin(), texts.end(), kLeave);
    // The iterator must point at a real entry before the arithmetic below.
    ASSERT_NE(row, texts.end());
    // Two entries are read in front of the match, so it must stand at index 2 or later. With the
    // text at index 5, the decision is read from index 4 and the type from index 3.
    ASSERT_GE(row - texts.begin(), 2);
    EXPECT_EQ(*(row - 1), "同意") << "the parent sees the teacher's decision";
    EXPECT_EQ(*(row - 2), "[请假]");

    const e2e::AppDump& detail = reading.dump("detail.json");
    EXPECT_EQ(detail.navigationTitle(), "申请详情");
    EXPECT_FALSE(detail.withText("刘老师 同意").empty());
    EXPECT_FALSE(detail.withText("修改").empty()) << "a decided application can be filed anew";
    // The counterpart of the check above: once decided, the application no longer offers to be
    // withdrawn.
    EXPECT_TRUE(detail.withText("撤回").empty());
}

TEST_F(ClassServicesScenario, TheParentDownloadsAndOpensThePdfAndThePhoto) {
    ASSERT_TRUE(useChat());
    // Each file is tapped twice: the first tap leads to the alert that confirms the download, the
    // second opens the file now kept. The waits for PdfPageView and XHImageViewer hold the dumps
    // back until the viewers are up.
    const e2e::AppRun run = runApp(std::string(kSignIn) + R"(
push fileManagerMainViewController {"ID":"g101"}
idle
waitfor text=三年级二班期中考试安排.pdf
idle
dump files.json
screenshot 1-file-manager.png
tap text=三年级二班期中考试安排.pdf
idle
alert 确定
idle
dump downloaded.json
screenshot 2-pdf-downloaded.png
tap text=三年级二班期中考试安排.pdf
idle
waitfor class=PdfPageView
dump pdf.json
screenshot 3-pdf.png
tap image=nav_back
idle
tap tag=3
idle
waitfor text=春游合影.jpg
idle
screenshot 4-pictures.png
tap text=春游合影.jpg
idle
alert 确定
idle
tap text=春游合影.jpg
idle
waitfor class=XHImageViewer
idle
dump photo.json
screenshot 5-photo.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& files = run.dump("files.json");
    EXPECT_EQ(files.navigationTitle(), "文件管理");
    // The name is streamed into the message, so a failure tells which of the six files is missing
    // from the list.
    for (const char* name : {"三年级二班期中考试安排.pdf", "英语课文朗读第三课.mp3", "家长会发言稿.docx",
                             "运动会开幕式.mp4", "春游合影.jpg", "暑假作业清单.txt"}) {
        EXPECT_FALSE(files.withText(name).empty()) << name;
    }

    const e2e::AppDump& pdf = run.dump("pdf.json");
    // Checks both layers: the controller that was opened, and the views inside it that draw the
    // document.
    EXPECT_TRUE(has(pdf.controllers(), "webViewController")) << run.describe();
    EXPECT_FALSE(pdf.ofClass("PdfView").empty()) << "the PDF shows its pages";
    EXPECT_FALSE(pdf.ofClass("PdfPageView").empty());

    const e2e::AppDump& photo = run.dump("photo.json");
    EXPECT_FALSE(photo.ofClass("XHImageViewer").empty()) << "the photo shows full screen";
    // Read after the run, the server's log shows that a viewfile request reached it; the check
    // does not tell which file it was for.
    EXPECT_TRUE(sampleServer().log().find("acttype=viewfile") != std::string::npos);
}

}  // namespace
