// Return and Escape on alerts and action sheets, through the window's key entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ButtonKeys.h"

namespace testui {
namespace {

// Indexes count from 0 in titles, and -1 stands for no such button, both in the two inputs and in
// the two expected results.
struct KeysCase {
    const char* name;
    std::vector<std::string> titles;
    long cancelIndex;
    long destructiveIndex;
    long returnIndex;
    long escapeIndex;
};

// Each case builds ButtonKeys from plain titles and indexes, so the choice of buttons is checked
// without showing an overlay or sending a key.
class ButtonKeysCases : public ::testing::TestWithParam<KeysCase> {};

// Return needs exactly one candidate once the way out is set aside: with cancel at 0 in {"取消",
// "确定"} it gets 1, but with two choices left it gets -1. A sole button takes Return even from the
// cancel slot. Escape normally follows cancelIndex, yet a button titled "取消" wins over it, which
// is why the first case expects 1 although cancelIndex is 0.
TEST_P(ButtonKeysCases, ReturnPressesTheOnlyOrPreferredButtonAndEscapeBacksOut) {
    const KeysCase& c = GetParam();
    const ui::ButtonKeys keys(c.titles, c.cancelIndex, c.destructiveIndex);
    EXPECT_EQ(keys.returnIndex, c.returnIndex);
    EXPECT_EQ(keys.escapeIndex, c.escapeIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonKeysCases,
    ::testing::Values(
        // The app's alerts: the confirming button in the cancel slot, "取消" among the others.
        KeysCase{"confirmInTheCancelSlot", {"确定", "取消"}, 0, -1, 0, 1},
        KeysCase{"conventionalCancel", {"取消", "确定"}, 0, -1, 1, 0},
        KeysCase{"onlyButton", {"确定"}, 0, -1, 0, 0},
        KeysCase{"onlyButtonNoCancel", {"知道了"}, -1, -1, 0, -1},
        KeysCase{"twoChoicesAndCancel", {"取消", "删除", "编辑"}, 0, -1, -1, 0},
        KeysCase{"sheetWithTwoChoices", {"从相册导入", "拍照", "取消"}, 2, -1, -1, 2},
        KeysCase{"sheetWithOneChoice", {"删除", "取消"}, 1, -1, 0, 1},
        KeysCase{"destructiveIsNeverTheDefault", {"删除", "取消"}, 1, 0, -1, 1},
        KeysCase{"noCancelAtAll", {"确定", "稍后"}, -1, -1, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

class OverlayKeysTest : public ControllerFixture {
  protected:
    // The visible overlays are found through static lists, not through the fixture, so whatever a
    // test that stopped early left up is dismissed here, before the base fixture tears down. Index
    // -1 names no button.
    void TearDown() override {
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(-1, false);
        for (const auto& sheet : ui::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(-1, false);
        ControllerFixture::TearDown();
    }
    // The handler keeps a reference to the caller's vector, so the vector has to outlive any
    // press. Recorded indexes are 0 for "确定", which sits in the cancel slot, and 1 for "取消".
    std::shared_ptr<ui::AlertView> alert(std::vector<long>& pressed) {
        auto a = ui::View::create<ui::AlertView>("提示", "确定要退出么？", "确定",
                                                 std::vector<std::string>{"取消"});
        a->setClickHandler([&pressed](long index) { pressed.push_back(index); });
        a->show();
        return a;
    }
};

TEST_F(OverlayKeysTest, ReturnConfirmsAnAlertAndEscapeBacksOut) {
    std::vector<long> pressed;
    alert(pressed);
    EXPECT_TRUE(window->sendKey(ui::Key::Return));
    EXPECT_THAT(pressed, ::testing::ElementsAre(0));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    // The second alert appends to the same vector, so the 0 from the first stays in front of the
    // new 1.
    alert(pressed);
    EXPECT_TRUE(window->sendKey(ui::Key::Escape));
    EXPECT_THAT(pressed, ::testing::ElementsAre(0, 1));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(OverlayKeysTest, AShownAlertTakesTheKeyboardFromTheFieldBehindIt) {
    auto field = ui::View::create<ui::TextField>(ui::Rect(10, 80, 300, 30));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    std::vector<long> pressed;
    alert(pressed);
    window->sendText("abc");
    window->sendKey(ui::Key::Tab);
    // Shift with Return does not count as the plain Return that confirms: the alert stays up and
    // nothing is recorded.
    window->sendKey(ui::Key::Return, ui::KeyModifierShift);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    // The newest of two alerts answers first.
    std::vector<long> second;
    alert(second);
    window->sendKey(ui::Key::Escape);
    EXPECT_THAT(second, ::testing::ElementsAre(1));
    EXPECT_TRUE(pressed.empty());
    // With the newer alert gone, the older one answers again, and its Return gives 0.
    window->sendKey(ui::Key::Return);
    EXPECT_THAT(pressed, ::testing::ElementsAre(0));
    window->sendText("d");
    EXPECT_EQ(field->text(), "d") << "typing reaches the field again";
}

TEST_F(OverlayKeysTest, EscapeCancelsAnActionSheetAndReturnWaitsForAChoice) {
    // The choices are numbered before the cancel button: "从相册导入" is 0, "拍照" is 1 and "取消" is 2,
    // the index Escape reports below.
    auto sheet = ui::ActionSheet::make("选择", nullptr, "取消", "", {"从相册导入", "拍照"});
    std::vector<long> pressed;
    sheet->setClickHandler([&](long index) { pressed.push_back(index); });
    sheet->showInView(window.get());
    // sendKey returns true although no button is pressed, because the open sheet still consumes
    // the key.
    EXPECT_TRUE(window->sendKey(ui::Key::Return));
    EXPECT_TRUE(sheet->isVisible()) << "two choices: Return picks neither";
    EXPECT_TRUE(window->sendKey(ui::Key::Escape));
    EXPECT_THAT(pressed, ::testing::ElementsAre(2));
    EXPECT_FALSE(sheet->isVisible());
}

}  // namespace
}  // namespace testui
