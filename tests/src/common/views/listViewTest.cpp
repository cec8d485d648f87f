/*
 * Checks the pop-up list laid over a host view: how tall its table grows, what its rows show and
 * how it closes. The host is set before showType, because a list without one shows nothing. A tap
 * on a row reports the kind passed to showType together with the row and then takes the list off
 * its host, while a tap on the backdrop only closes it. Rows are tapped or read after the window
 * has been laid out.
 */
#include "src/common/views/listView.h"

#include <gtest/gtest.h>

#include "platform/ui/base/Font.h"
#include "platform/ui/controls/Label.h"
#include "src/common/views/PictureCell.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

class ChoiceRecorder : public listViewDelegate {
  public:
    void seletType(long type, long index) override { choices.emplace_back(type, index); }
    std::vector<std::pair<long, long>> choices;
};

// Overrides nothing, so a chosen row lands in the base class's own seletType.
class Silent : public listViewDelegate {};

core::Value rows(int count) {
    core::Value list = core::Value::array();
    for (int i = 0; i < count; ++i)
        list.append(
            core::Value::dictionary({{"name", "状态" + std::to_string(i)}, {"imagepath", "get_photo1"}}));
    return list;
}

class listViewTest : public ::testing::Test {
  protected:
    std::shared_ptr<ui::Window> window = viewtest::keyWindow();
    std::shared_ptr<ui::View> host = ui::View::create(ui::Rect(0, 64, 320, 300));
    std::shared_ptr<listView> list = ui::View::create<listView>();

    void SetUp() override {
        window->addSubview(host);
        list->setSuperView(host);
    }
    // Taps the middle of a row through the window, so normal hit testing applies. Row 2 spans 90
    // to 135 in the table, its middle is 112.5, and the host's offset of 64 makes that 176.5 in
    // the window.
    void tapRow(long row) {
        ui::Rect r = list->table()->rectForRow(ui::IndexPath::forRow(row, 0));
        window->sendTap(list->table()->convertPoint({r.midX(), r.midY()}, nullptr));
    }
};

TEST_F(listViewTest, TableHangsFromTheTopAndStopsAtTheHostsHeight) {
    // Rows are 45 high: 3 give 135, 8 would need 360 and are held to the host's 300, and 0 give a
    // table without height.
    const std::pair<int, double> cases[] = {{3, 135}, {8, 300}, {0, 0}};
    for (const auto& [count, height] : cases) {
        list->showType(1, rows(count));
        EXPECT_EQ(list->frame(), host->bounds()) << count;
        EXPECT_EQ(list->table()->frame(), ui::Rect(0, 0, 320, height)) << count;
        EXPECT_EQ(list->backdrop()->frame(), host->bounds()) << count;
    }
    // A second showing replaces the table and the backdrop instead of piling them up.
    EXPECT_EQ(list->subviews().size(), 2u);
}

TEST_F(listViewTest, ChoosingARowReportsKindAndRowThenCloses) {
    ChoiceRecorder delegate;
    list->setDelegate(&delegate);
    list->showType(1, rows(3));
    window->layoutIfNeeded();
    tapRow(2);
    // Kind 1 from showType, row 2 from the tap.
    EXPECT_EQ(delegate.choices, (std::vector<std::pair<long, long>>{{1, 2}}));
    EXPECT_EQ(list->superview(), nullptr);
}

TEST_F(listViewTest, DelegateThatDoesNotAnswerStillSeesTheListClose) {
    Silent delegate;
    list->setDelegate(&delegate);
    list->showType(0, rows(3));
    window->layoutIfNeeded();
    tapRow(0);
    EXPECT_EQ(list->superview(), nullptr);
}

TEST_F(listViewTest, BackdropTapClosesWithoutAMessage) {
    ChoiceRecorder delegate;
    list->setDelegate(&delegate);
    list->showType(1, rows(2));
    // Two rows end at 90, so 250 below the host's top hits the backdrop and not the table.
    window->sendTap({160, 64 + 250});
    EXPECT_EQ(list->superview(), nullptr);
    EXPECT_TRUE(delegate.choices.empty());
}

TEST_F(listViewTest, RowsShowTheirNameAfterASpaceAndTheirIconByKind) {
    core::Value data = rows(1);
    // A row with neither name nor icon path must still produce a cell, with the text "(null)" and
    // no image.
    data.append(core::Value::dictionary());
    list->showType(0, data);
    window->layoutIfNeeded();
    auto first = list->table()->cellForRow(ui::IndexPath::forRow(0, 0));
    auto nameless = list->table()->cellForRow(ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(first && nameless);
    EXPECT_EQ(first->textLabel()->text(), " 状态0");
    EXPECT_EQ(first->textLabel()->font(), ui::Font::systemFont(16));
    EXPECT_EQ(first->imageView()->image()->name(), "get_photo1");
    EXPECT_EQ(nameless->textLabel()->text(), " (null)");
    EXPECT_EQ(nameless->imageView()->image(), nullptr);
    auto* row = dynamic_cast<PictureCell*>(first.get());
    ASSERT_NE(row, nullptr);
    // For this kind the icon sits in the cell's standard image view. The cell's own picture view
    // is placed in the content view but stays empty.
    ui::ImageView* icon = &row->picture();
    EXPECT_TRUE(icon->isDescendantOf(row->contentView())) << "drawn with the row";
    EXPECT_EQ(icon->frame(), ui::Rect(10, 10, 25, 25));
    EXPECT_EQ(icon->image(), nullptr);
    EXPECT_EQ(list->table()->rectForRow(ui::IndexPath::forRow(1, 0)).height(), 45);
    viewtest::renderToFile(*host, "pop_up_list");
}

TEST_F(listViewTest, WithoutAHostNothingIsShown) {
    auto orphan = ui::View::create<listView>();
    orphan->showType(1, rows(2));
    EXPECT_EQ(orphan->superview(), nullptr);
    EXPECT_EQ(orphan->table(), nullptr);
}

}  // namespace
