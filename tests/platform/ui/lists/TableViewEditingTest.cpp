/*
 * Checks deletion by swipe, multiple choice while editing, and a selection that has to follow its
 * row through an update. The fixture puts a table that fills a Window on a source of ten rows, 44
 * high, so window and table coordinates agree while the offset is 0. Swipes and taps go in through
 * the window; the results are read from the table, its cells and the lists of selected and
 * committed rows that the source keeps.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"
#include "tests/platform/ui/lists/ListTestSupport.h"

using namespace ui;
using liststest::ManualClockTest;
using liststest::numbered;
using liststest::RowsSource;

namespace {

class TableViewEditingTest : public ManualClockTest {
  protected:
    std::shared_ptr<Window> window = View::create<Window>(Rect(0, 0, 320, 480));
    std::shared_ptr<TableView> table = View::create<TableView>(Rect(0, 0, 320, 480));
    RowsSource source;
    void SetUp() override {
        ManualClockTest::SetUp();
        window->addSubview(table);
        table->setDataSource(&source);
        table->setDelegate(&source);
        source.sections = {numbered("row ", 10)};
    }
    // Goes 100 to the left with a drift of only 2 down, so the gesture is clearly sideways and not
    // a scroll. y is in window coordinates.
    void swipeLeft(double y) {
        window->sendTouchBegan({250, y});
        window->sendTouchMoved({230, y + 1});
        window->sendTouchMoved({150, y + 2});
        window->sendTouchEnded({150, y + 2});
    }
};

}  // namespace

TEST_F(TableViewEditingTest, ASwipeRevealsDeleteOnlyOnRowsThatMayBeDeleted) {
    using Style = TableViewCellEditingStyle;
    struct Case {
        bool editable;
        // Without a value the source names no style, and an editable row is then treated as
        // Delete.
        std::optional<Style> style;
        bool revealed;
    };
    for (Case c :
         {Case{true, std::nullopt, true}, Case{true, Style::Delete, true}, Case{true, Style::None, false},
          Case{false, Style::Delete, false}, Case{true, Style::Insert, false}}) {
        SCOPED_TRACE(testing::Message() << "editable " << c.editable << " style "
                                        << (c.style ? static_cast<int>(*c.style) : -1));
        source.editable = c.editable;
        source.style = c.style;
        table->reloadData();
        // 44 * 3 + 20 = 152 lies in row 3, which spans 132 to 176.
        swipeLeft(44 * 3 + 20);
        EXPECT_EQ(table->deleteConfirmationRow(),
                  c.revealed ? std::optional<IndexPath>(IndexPath{0, 3}) : std::nullopt);
        auto cell = table->cellForRow({0, 3});
        EXPECT_EQ(cell->showingDeleteConfirmation(), c.revealed);
        if (c.revealed) {
            EXPECT_EQ(table->contentOffset().y, 0);  // the swipe took the drag
            EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "删除");
        }
        // Puts row 3 back under the same y for the next case, whatever this swipe did to the
        // offset.
        table->setContentOffset({0, 0});
    }
}

TEST_F(TableViewEditingTest, TappingDeleteCommitsTheRowAndATapElsewhereOnlyHidesTheButton) {
    source.editable = true;
    table->reloadData();
    swipeLeft(44 * 2 + 20);
    ASSERT_TRUE(table->deleteConfirmationRow());
    window->sendTap({100, 44 * 5 + 20});  // elsewhere: hides, selects nothing
    EXPECT_FALSE(table->deleteConfirmationRow());
    EXPECT_TRUE(source.selected.empty());
    EXPECT_TRUE(source.committed.empty());

    swipeLeft(44 * 2 + 20);
    // The button is fetched after the second swipe, as the tap elsewhere had hidden the first one.
    Button* button = table->cellForRow({0, 2})->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    // Converting to nullptr gives window coordinates, which sendTap expects.
    Rect r = button->convertRect(button->bounds(), nullptr);
    window->sendTap({r.midX(), r.midY()});
    EXPECT_EQ(source.committed, (std::vector<IndexPath>{IndexPath{0, 2}}));
    EXPECT_FALSE(table->deleteConfirmationRow());
    EXPECT_TRUE(source.selected.empty());
}

TEST_F(TableViewEditingTest, MultipleChoiceEditingTogglesRowsAndLeavingItClearsThem) {
    source.editable = true;
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->reloadData();
    table->setEditing(true, true);
    table->tapRow({0, 1});
    table->tapRow({0, 4});
    table->tapRow({0, 6});
    // The second tap on row 4 takes its mark away again, which leaves rows 1 and 6.
    table->tapRow({0, 4});
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 1}, {0, 6}}));
    EXPECT_TRUE(table->cellForRow({0, 6})->isSelected());
    EXPECT_FALSE(table->swipeToDelete({0, 2}));  // check marks, not deletion, while choosing
    table->setEditing(false, false);
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
    EXPECT_FALSE(table->cellForRow({0, 6})->isSelected());
}

TEST_F(TableViewEditingTest, ASelectionThatSurvivesAnUpdateFollowsItsRow) {
    table->reloadData();
    table->selectRow(IndexPath{0, 5}, false, TableViewScrollPosition::None);
    // The data changes first: by the time deleteRows is called the source must already have the
    // nine rows that the table will count.
    source.sections[0].erase(source.sections[0].begin());
    table->deleteRows({{0, 0}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    EXPECT_TRUE(table->cellForRow({0, 4})->isSelected());
    // Row 5 is now the former row 6, so a selection kept by number instead of by row would show
    // here.
    EXPECT_FALSE(table->cellForRow({0, 5})->isSelected());
}
