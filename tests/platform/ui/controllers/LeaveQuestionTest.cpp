/*
 * Checks what happens when the user presses Escape on a screen that holds unsent input. The
 * fixture pushes such a screen onto a stack, so two screens mean the user stayed and one means
 * they left. The question is installed through a free function and not on a window or stack, so
 * each test sets the state it needs and TearDown clears it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ControllerFixture.h"
#include "platform/ui/controllers/BackNavigation.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/LeaveQuestion.h"

namespace testui {
namespace {

// A pushed screen holding something typed and not sent.
class UnsentDraftScreen : public ui::ViewController {
  public:
    bool hasUnsentInput() const override { return true; }
};

class LeaveQuestionTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        showStack("A");
        nav->pushViewController(ui::ViewController::create<UnsentDraftScreen>(), false);
    }
    void TearDown() override {
        // Runs before the window goes, so that a failed test leaves no alert behind for the next
        // one.
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ui::setLeaveQuestion(nullptr);
        ControllerFixture::TearDown();
    }
};

TEST_F(LeaveQuestionTest, WithoutAQuestionInstalledTheScreenWithUnsentInputStays) {
    ui::setLeaveQuestion(nullptr);
    // True means the key was taken, even though the screen stays where it is.
    EXPECT_TRUE(window->sendKey(ui::Key::Escape));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "left unasked: the draft would be lost";
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(LeaveQuestionTest, TheInstalledQuestionAsksOnceAndLeavesOnlyOnItsAnswer) {
    struct Answer {
        const char* button;
        long index;
        std::size_t screensAfter;
    };
    ui::installLeaveQuestion();
    // The order matters: "取消" keeps both screens, so the same draft can be asked about again,
    // while "离开" pops it and leaves one.
    for (const Answer a : {Answer{"取消", 0, 2}, Answer{"离开", 1, 1}}) {
        SCOPED_TRACE(a.button);
        EXPECT_TRUE(window->sendKey(ui::Key::Escape));
        const auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front()->message(), "输入的内容还没有发送，离开后将不再保留。");
        alerts.front()->pressButton(a.index);
        finishAnimations();
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "asked again on the way out";
        EXPECT_EQ(nav->viewControllers().size(), a.screensAfter);
    }
}

}  // namespace
}  // namespace testui
