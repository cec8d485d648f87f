/*
 * Checks how an action sheet numbers its buttons and how a choice reaches its delegate. Indexes
 * run from the destructive button through the others to cancel, and -1 marks a kind that is
 * absent. The delegate receives such an index, whether a button or the backdrop was tapped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "platform/ui/overlays/ActionSheet.h"

namespace testui {
namespace {

using ui::ActionSheet;

class Chooser : public ui::ActionSheetDelegate {
  public:
    void clickedButtonAtIndex(ActionSheet& sheet, long index) override {
        // Keeps the tag beside the index, so a delegate shared by several sheets could tell them
        // apart.
        chosen.push_back({sheet.tag(), index});
    }
    std::vector<std::pair<long, long>> chosen;
};

// An empty cancel or destructive title means the sheet has no such button.
struct SheetCase {
    std::string cancel, destructive;
    std::vector<std::string> others;
    std::vector<std::string> titles;
    long cancelIndex, destructiveIndex, firstOther;
};

class SheetIndexes : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetIndexes, DestructiveFirstThenOthersThenCancelLast) {
    const auto& c = GetParam();
    auto sheet = ui::View::create<ActionSheet>("添加照片", c.cancel, c.destructive, c.others);
    std::vector<std::string> titles;
    for (long i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
    EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOther);
}

// A destructive button takes index 0 and pushes the others to start at 1. With cancel alone,
// cancel is 0 and there is no first other.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetIndexes,
    ::testing::Values(
        SheetCase{"取消", "", {"拍照", "从相册中选择"}, {"拍照", "从相册中选择", "取消"}, 2, -1, 0},
        SheetCase{"取消", "删除", {"编辑"}, {"删除", "编辑", "取消"}, 2, 0, 1},
        SheetCase{"", "", {"录制"}, {"录制"}, -1, -1, 0}, SheetCase{"取消", "", {}, {"取消"}, 0, -1, -1}));

class ActionSheetTest : public ControllerFixture {};

TEST_F(ActionSheetTest, ChoicesReachTheDelegateWithTheSheetsTag) {
    Chooser chooser;
    auto sheet = ActionSheet::make("添加照片", &chooser, "取消", "", {"拍照", "从相册中选择"});
    sheet->setTag(1000);
    sheet->showInView(window.get());
    tapView(*sheet->buttonViewAtIndex(1));
    ASSERT_EQ(chooser.chosen.size(), 1u);
    EXPECT_EQ(chooser.chosen[0], (std::pair<long, long>{1000, 1}));
    EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(ActionSheetTest, ATapOnTheBackdropCountsAsCancel) {
    Chooser chooser;
    auto sheet = ActionSheet::make("", &chooser, "取消", "", {"拍照"});
    // A null view still brings the sheet up in the fixture's window, where the next tap lands
    // above the buttons.
    sheet->showInView(nullptr);
    window->sendTap({160, 20});
    ASSERT_EQ(chooser.chosen.size(), 1u);
    EXPECT_EQ(chooser.chosen[0].second, 1) << "the cancel index";
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ActionSheetTest, AddedButtonsGoBeforeCancelAndTheButtonsSitAtTheBottom) {
    auto sheet = ui::View::create<ActionSheet>("选择", "取消");
    EXPECT_EQ(sheet->addButtonWithTitle("拍照"), 0);
    EXPECT_EQ(sheet->addButtonWithTitle("从相册导入"), 1);
    // Cancel moves from 0 to 2 as buttons are added, so an index read earlier goes stale.
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    sheet->showInView(window.get());
    window->layoutIfNeeded();
    ui::View* cancel = sheet->buttonViewAtIndex(2);
    const ui::Rect r = cancel->convertRect(cancel->bounds(), nullptr);
    // The window is 568 high and the last button keeps a margin of 8 below it.
    EXPECT_EQ(r.maxY(), 568 - 8);
    sheet->dismissWithClickedButtonIndex(2, false);
}

}  // namespace
}  // namespace testui
