#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/base/Screen.h"
#include "src/account/feedbackViewController.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

using ::testing::ElementsAre;

const char* kOpinion = "希望增加作业提醒功能";

class FeedbackTest : public SettingsFixture {
  protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        openSettings();
        // Row 1 of section 1 is the feedback entry.
        tapRow(1, 1);
        // If the tap opened some other screen the cast gives null, and the assertion stops the
        // test before it is used.
        feedback = std::dynamic_pointer_cast<feedbackViewController>(nav->viewControllers().back());
        ASSERT_TRUE(feedback);
    }
    void TearDown() override {
        // Released before the base fixture takes the window down, as it does with its own screens.
        feedback.reset();
        SettingsFixture::TearDown();
    }
    // Types into the text view as the keyboard would.
    void type(const std::string& text) {
        // The tap comes first to give the text view the focus that typing needs.
        tap(feedback->textView());
        feedback->textView().insertText(text);
    }
    void submit() { tap(feedback->submitButton()); }

    std::shared_ptr<feedbackViewController> feedback;
};

TEST_F(FeedbackTest, TheScreenHasItsTitleTextViewAndSubmitButton) {
    EXPECT_EQ(feedback->getTitle(), "意见反馈");
    const double width = ui::Screen::bounds().width();
    // Margins of 15 on both sides: a screen 320 wide gives a text view of 290.
    EXPECT_EQ(feedback->textView().frame(), ui::Rect(15, 12, width - 30, 250));
    EXPECT_EQ(feedback->textView().placeholder(), "请输入您的意见，我们将不断优化体验");
    EXPECT_EQ(feedback->textView().font().size, 15);
    EXPECT_EQ(feedback->submitButton().title(), "提交");
    EXPECT_EQ(feedback->submitButton().frame().size, (ui::Size{60, 44}));
    EXPECT_EQ(nav->navigationBar().rightView(), &feedback->submitButton());
    // The bar places its views during layout, so the button's position means nothing before this.
    window->layoutIfNeeded();
    EXPECT_GT(feedback->submitButton().frame().minX(), width / 2) << "at the bar's right";
    viewtest::renderToFile(*window, "feedback");
}

TEST_F(FeedbackTest, SubmitSendsTheTextAndOnSuccessThanksAndCloses) {
    server.answer("addfeedback", testsupport::Reply::json(R"({"code":"200","message":"提交成功"})"));
    type(kOpinion);
    submit();
    // Busy must show as soon as the tap returns, before the reply has been waited for.
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Busy);
    ASSERT_TRUE(waitForReply());

    const auto sent = requestsOf("addfeedback");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // Names and order must match exactly; an extra field fails the test as well.
    EXPECT_THAT(sent[0].fieldNames(), ElementsAre("content", "acttype", "regsource", "keystr"));
    EXPECT_EQ(sent[0].field("content"), kOpinion);
    EXPECT_EQ(sent[0].field("regsource"), "2");

    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_THAT(hints(), ElementsAre("我们已经收到您的反馈，谢谢"));
    // The screen closes with an animation, so the stack is looked at only once that has ended.
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), settings.get());
}

struct FailureCase {
    const char* name;
    testsupport::Reply reply;
    const char* shown;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FeedbackFailureTest : public FeedbackTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FeedbackFailureTest, AFailureShowsWhyAndKeepsTheScreenAndText) {
    server.answer("addfeedback", GetParam().reply);
    type(kOpinion);
    submit();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), GetParam().shown);
    EXPECT_TRUE(hints().empty());
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), feedback.get());
    EXPECT_EQ(feedback->textView().text(), kOpinion);

    // The user may try again.
    const auto before = requestsOf("addfeedback").size();
    server.answer("addfeedback", testsupport::Reply::json(R"({"code":"200","message":""})"));
    // Nothing is typed again: the second request must carry the text that stayed in the view.
    submit();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(requestsOf("addfeedback").size(), before + 1);
    EXPECT_EQ(requestsOf("addfeedback").back().field("content"), kOpinion);
}

// Only a reply with a message of its own has that message shown. An empty message, a body that is
// not JSON and a dropped connection all end in the same general text.
INSTANTIATE_TEST_SUITE_P(
    Replies, FeedbackFailureTest,
    ::testing::Values(
        FailureCase{"ServerMessage",
                    testsupport::Reply::json(R"({"code":"400","message":"反馈内容不能超过500个字"})"),
                    "反馈内容不能超过500个字"},
        FailureCase{"NoMessage", testsupport::Reply::json(R"({"code":"500","message":""})"),
                    "发送反馈失败，请稍后再试"},
        FailureCase{"NotJson", testsupport::Reply::raw("<html>502</html>", "text/html"),
                    "发送反馈失败，请稍后再试"},
        FailureCase{"ConnectionClosed", testsupport::Reply::closed(), "发送反馈失败，请稍后再试"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackTest, AnEmptyTextIsRefusedWithAMessageAndNothingSent) {
    submit();
    ASSERT_TRUE(checkedAlert("", "请输入您的意见", {"确定"}));
    pressAlertButton("确定");
    EXPECT_FALSE(shownAlert());
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    // The refusal happens before any request is made.
    expectNothingSent("addfeedback");
    EXPECT_EQ(nav->topViewController(), feedback.get());
}

TEST_F(FeedbackTest, ASecondTapWhileSendingSendsNothingMore) {
    // The delay of 300 ms keeps the first request open while the second tap arrives.
    server.answer("addfeedback", testsupport::Reply::delayed(
                                     300, testsupport::Reply::json(R"({"code":"200","message":""})")));
    type(kOpinion);
    submit();
    submit();
    ASSERT_TRUE(waitForReply());
    // A wrongly sent second request gets another 50 ms to reach the server before the count.
    testsupport::spinEventLoop(50);
    EXPECT_EQ(requestsOf("addfeedback").size(), 1u);
}

}  // namespace
