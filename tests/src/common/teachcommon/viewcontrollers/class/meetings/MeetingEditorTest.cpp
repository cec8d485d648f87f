/*
 * Drives the editor for parents' meetings through create mode and edit mode and checks what it
 * sends, shows and leaves on the stack. openEditor pushes an editor prepared with a mode, a
 * meeting id and a shared reload flag; each test then fills the fields, scripts the server's
 * answer and triggers the action. An answer has to be registered before the tap or call that sends
 * the request. The flag ties the editor to the screen that opened it: success turns it to "1", a
 * refusal leaves it at "0".
 */
#include <gtest/gtest.h>

#include "MeetingsFixture.h"
#include "platform/ui/overlays/AlertView.h"
#include "src/common/teachcommon/viewcontrollers/class/meetings/createMeetingViewController.h"

namespace {

class MeetingEditorTest : public MeetingsFixture {
  protected:
    // Type 0 opens the editor for a new meeting, type 1 for an existing one. The properties are
    // set before the push, so they are in place when the view loads.
    std::shared_ptr<createMeetingViewController> openEditor(long type = 0) {
        auto editor = ui::ViewController::create<createMeetingViewController>();
        editor->type = type;
        editor->info = core::Value::dictionary({{"id", "7104"}});
        // Hands over the fixture's own value object, so a change the editor makes can be read back
        // through flag.
        editor->repayTag = flag;
        nav->pushViewController(editor, true);
        finishAnimations();
        window->layoutIfNeeded();
        return editor;
    }
    // Starts at "0", meaning no reload is wanted.
    core::Value flag = core::Value(std::string("0"));
};

TEST_F(MeetingEditorTest, SubmittingCallsTheMeetingAndLeaves) {
    auto editor = openEditor();
    EXPECT_EQ(editor->getTitle(), "创建家长会");
    EXPECT_EQ(editor->subjectField().placeholder(), "输入话题标题");
    EXPECT_EQ(editor->contentView().placeholder(), "这一刻您想说点什么...");
    ASSERT_NE(editor->submitButton(), nullptr);
    type(editor->subjectField(), "期末家长会");
    editor->contentView().setText("期末考试安排");
    render("meeting-editor");
    // The reply brings its own message, and that text is what the success overlay must show.
    server.answer("addparentmeet", ok(core::Value::dictionary({{"message", "创建成功"}})));
    tapAndWaitForReply(*editor->submitButton());
    const auto request = requestsOf("addparentmeet").at(0);
    EXPECT_EQ(request.field("classid"), "101");
    EXPECT_EQ(request.field("title"), "期末家长会");
    EXPECT_EQ(request.field("content"), "期末考试安排");
    EXPECT_EQ(progressSuccess(), "创建成功");
    EXPECT_EQ(flag.str(), "1") << "the list reloads on return";
    // The editor stays on top while the success message shows. It leaves only after the clock
    // moves on a second and the pop animation has run, so checking for the pop at once would fail.
    EXPECT_EQ(nav->topViewController(), editor.get());
    advanceSeconds(1);
    finishAnimations();
    EXPECT_NE(nav->topViewController(), editor.get());
}

struct CheckCase {
    const char* subject;
    const char* content;
    const char* shown;
};

class EditorCheckTest : public MeetingEditorTest, public testing::WithParamInterface<CheckCase> {};

// Each case fills both fields, submits and expects its own message, with no addparentmeet request
// going out.
TEST_P(EditorCheckTest, IncompleteInputIsRefusedUnsent) {
    auto editor = openEditor();
    editor->subjectField().setText(GetParam().subject);
    editor->contentView().setText(GetParam().content);
    tap(*editor->submitButton());
    expectErrorShownFor(GetParam().shown, 1);
    expectNothingSent("addparentmeet");
}

INSTANTIATE_TEST_SUITE_P(Inputs, EditorCheckTest,
                         testing::Values(CheckCase{"", "内容", "请填写家长会主题"},
                                         CheckCase{"主题", "", "请填写家长会详细内容"},
                                         CheckCase{"", "", "请填写家长会主题"}));

// The refusal has code 500, and the editor shows its own kFailure text. The subject, the flag and
// the stack must stay as they were, so the user can try again.
TEST_F(MeetingEditorTest, ARefusalKeepsTheInput) {
    auto editor = openEditor();
    editor->subjectField().setText("主题");
    editor->contentView().setText("内容");
    server.answer("addparentmeet", refused(""));
    tapAndWaitForReply(*editor->submitButton());
    EXPECT_EQ(progressError(), createMeetingViewController::kFailure);
    EXPECT_EQ(editor->subjectField().text(), "主题");
    EXPECT_EQ(flag.str(), "0");
    EXPECT_EQ(nav->topViewController(), editor.get());
}

TEST_F(MeetingEditorTest, WithoutACurrentClassNothingIsSent) {
    // Cleared after SetUp made class 101 current and before the editor opens, so the editor never
    // sees a class.
    baseAppDelegate::shared().setClassID("");
    auto editor = openEditor();
    editor->subjectField().setText("主题");
    editor->contentView().setText("内容");
    tap(*editor->submitButton());
    expectNothingSent("addparentmeet");
    EXPECT_EQ(progressError(), "");
}

TEST_F(MeetingEditorTest, ReturnInTheTextClosesTheKeyboardWithoutALineBreak) {
    auto editor = openEditor();
    // The tap gives the text view the focus, without which the later check that Return gives it up
    // would prove nothing.
    tap(editor->contentView());
    ASSERT_TRUE(editor->contentView().isFirstResponder());
    editor->contentView().insertText("第一行");
    editor->contentView().returnKeyPressed();
    EXPECT_EQ(editor->contentView().text(), "第一行");
    EXPECT_FALSE(editor->contentView().isFirstResponder());
}

// Edit mode has no submit button on the form, so the test calls modify and deleteMeeting directly.
// Both must send the id 7104 from info as meetid.
TEST_F(MeetingEditorTest, EditModeUpdatesAndDeletesAfterAsking) {
    auto editor = openEditor(1);
    EXPECT_EQ(editor->getTitle(), "编辑家长会");
    EXPECT_EQ(editor->submitButton(), nullptr);
    editor->subjectField().setText("新主题");
    editor->contentView().setText("新内容");
    server.answer("updateparentmee", ok());
    editor->modify();
    ASSERT_TRUE(settleRequests("updateparentmee", 1));
    EXPECT_EQ(requestsOf("updateparentmee")[0].field("meetid"), "7104");
    EXPECT_EQ(progressSuccess(), "更新家长会成功");
    // Removes the update's success overlay before the delete question is looked for.
    closeOverlays();

    editor->deleteMeeting();
    ASSERT_NE(checkedAlert("提醒", "确实要删除家长会么", {"取消", "确定"}), nullptr);
    // Cancelling must send nothing, and a second deleteMeeting must ask again rather than remember
    // the first answer.
    pressAlertButton("取消");
    expectNothingSent("deleteparentmeet");
    editor->deleteMeeting();
    server.answer("deleteparentmeet", ok());
    pressAlertButton("确定");
    ASSERT_TRUE(settleRequests("deleteparentmeet", 1));
    EXPECT_EQ(requestsOf("deleteparentmeet")[0].field("meetid"), "7104");
    EXPECT_EQ(progressSuccess(), "删除成功");
}

}  // namespace
