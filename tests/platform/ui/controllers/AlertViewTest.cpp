/*
 * Checks how an alert numbers its buttons, whom it tells about a tap, how long it lives and where
 * it lays itself out. The numbering cases work on an alert that is never shown, so they need no
 * window. The rest run on the fixture's key window: show() puts the alert there, a tap goes
 * through the window to a button, and the recorder or click handler notes the result. An alert
 * that no tap closes is dismissed by hand at the end of its test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "platform/ui/overlays/AlertView.h"

namespace testui {
namespace {

using ::testing::ElementsAre;
using ui::AlertView;

// Puts both delegate callbacks into one list, so a test can check their order as well as their
// arguments. A tap on button 1 of an alert with tag 7 gives "click 7:1", then "dismiss 1".
class Recorder : public ui::AlertViewDelegate {
  public:
    void clickedButtonAtIndex(AlertView& alert, long index) override {
        events.push_back("click " + std::to_string(alert.tag()) + ":" + std::to_string(index));
        // Sampled inside the callback, because by the time tapView returns the alert is already
        // gone.
        visibleWhenClicked = alert.isVisible();
    }
    void didDismissWithButtonIndex(AlertView&, long index) override {
        events.push_back("dismiss " + std::to_string(index));
    }
    std::vector<std::string> events;
    bool visibleWhenClicked = false;
};

// An empty cancel title means no cancel button. An index of -1 means there is no such button.
struct IndexCase {
    std::string cancel;
    std::vector<std::string> others;
    std::vector<std::string> titles;  // by index
    long cancelIndex;
    long firstOther;
};

class AlertIndexes : public ::testing::TestWithParam<IndexCase> {};

TEST_P(AlertIndexes, CancelComesFirstThenTheOtherButtons) {
    const auto& c = GetParam();
    auto alert = ui::View::create<AlertView>("提示", "message", c.cancel, c.others);
    std::vector<std::string> titles;
    for (long i = 0; i < alert->numberOfButtons(); ++i) titles.push_back(alert->buttonTitleAtIndex(i));
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
    EXPECT_EQ(alert->firstOtherButtonIndex(), c.firstOther);
    // No case has ten buttons, so 9 is out of range for them all and must give an empty title.
    EXPECT_EQ(alert->buttonTitleAtIndex(9), "");
}

// With a cancel title the others start at index 1. Without one, "确定" and "取消" move down to 0 and 1
// and the cancel index is -1. With a cancel title alone it is the first other index that is -1.
INSTANTIATE_TEST_SUITE_P(Cases, AlertIndexes,
                         ::testing::Values(IndexCase{"确定", {"取消"}, {"确定", "取消"}, 0, 1},
                                           IndexCase{
                                               "取消", {"删除", "编辑"}, {"取消", "删除", "编辑"}, 0, 1},
                                           IndexCase{"", {"确定", "取消"}, {"确定", "取消"}, -1, 0},
                                           IndexCase{"确定", {}, {"确定"}, 0, -1}));

class AlertViewTest : public ControllerFixture {};

TEST_F(AlertViewTest, ATapOnAButtonTellsTheDelegateItsIndexThenTheAlertGoes) {
    Recorder recorder;
    auto alert = AlertView::make("提示", "确定要退出么？", &recorder, "确定", {"取消"});
    alert->setTag(7);
    alert->show();
    EXPECT_EQ(window->subviews().back().get(), alert.get());
    EXPECT_EQ(alert->frame(), window->bounds()) << "dims the whole window";

    // Index 1 is "取消" here, since "确定" was passed as the cancel title and took index 0.
    tapView(*alert->buttonViewAtIndex(1));
    EXPECT_THAT(recorder.events, ElementsAre("click 7:1", "dismiss 1"));
    EXPECT_TRUE(recorder.visibleWhenClicked);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST_F(AlertViewTest, TheWindowKeepsAShownAlertAliveAndADeadDelegateIsSkipped) {
    auto recorder = std::make_unique<Recorder>();
    std::weak_ptr<AlertView> weak;
    long handled = -1;
    {
        auto alert = AlertView::make("", "请输入密码", recorder.get(), "确定");
        alert->setClickHandler([&handled](long i) { handled = i; });
        alert->show();
        // The local shared pointer ends with this block, so from here on only the window's side
        // can keep the alert alive.
        weak = alert;
    }
    // The delegate dies while its alert is still up, so the tap below must reach the click handler
    // without calling the delegate.
    recorder.reset();
    ASSERT_FALSE(weak.expired());
    // The locked pointer is a temporary that ends with this statement, so it does not keep the
    // alert from expiring below.
    tapView(*weak.lock()->buttonViewAtIndex(0));
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(weak.expired()) << "gone once dismissed";
}

TEST_F(AlertViewTest, ButtonsStayInsideTheBoxWhateverTheMessageLength) {
    auto alert = ui::View::create<AlertView>("提示", std::string(40, 'x') + "很长的消息很长的消息很长的消息",
                                             "确定", std::vector<std::string>{"取消", "第三个"});
    alert->show();
    window->layoutIfNeeded();
    // The alert's first subview is its box. Box and buttons are both converted to window
    // coordinates, so they can be compared.
    const ui::Rect box = alert->subviews().front()->convertRect(alert->subviews().front()->bounds(), nullptr);
    for (long i = 0; i < alert->numberOfButtons(); ++i) {
        const ui::Rect r =
            alert->buttonViewAtIndex(i)->convertRect(alert->buttonViewAtIndex(i)->bounds(), nullptr);
        EXPECT_TRUE(box.contains({r.midX(), r.midY()})) << i;
    }
    EXPECT_GT(box.y(), 0);
    alert->dismissWithClickedButtonIndex(0, false);
}

// A message of a megabyte keeps the alert and its buttons on the screen.
TEST_F(AlertViewTest, AMegabyteMessageKeepsTheAlertOnTheScreen) {
    // 1 << 20 is 1048576 characters, for the title and for the message alike.
    auto alert = AlertView::make(std::string(1 << 20, 'T'), std::string(1 << 20, 'A'), nullptr, "确定",
                                 {"取消", "重试"});
    alert->show();
    window->layoutIfNeeded();
    ASSERT_FALSE(alert->subviews().empty());
    EXPECT_TRUE(window->bounds().contains(alert->subviews().front()->frame()));
    // The last of three buttons: "确定" is 0, "取消" 1 and "重试" 2.
    const auto button = alert->buttonViewAtIndex(2);
    ASSERT_TRUE(button);
    EXPECT_TRUE(window->bounds().contains(button->convertRect(button->bounds(), nullptr)));
    alert->dismissWithClickedButtonIndex(0, false);
}

}  // namespace
}  // namespace testui
