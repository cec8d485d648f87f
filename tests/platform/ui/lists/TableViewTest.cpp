/*
 * Checks how a TableView lays out rows and headers, reuses cells, handles touches and animates
 * updates. The fixture makes one RowsSource both data source and delegate; a test fills its
 * sections, calls reloadData and then scrolls, taps or edits. The source also records which rows
 * the table asked for and which were selected, so tests can check the calls as well as the
 * resulting views. For an update the source's data is changed first and the table told afterwards.
 * Rows are 44 high unless a test sets rowHeight.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"
#include "tests/platform/ui/lists/ListTestSupport.h"

using namespace ui;
using liststest::ManualClockTest;
using liststest::numbered;
using liststest::RowsSource;
using liststest::visibleTexts;

namespace {

class TableViewTest : public ManualClockTest {
  protected:
    std::shared_ptr<TableView> table = View::create<TableView>(Rect(0, 0, 320, 480));
    RowsSource source;
    void SetUp() override {
        ManualClockTest::SetUp();
        table->setDataSource(&source);
        table->setDelegate(&source);
    }
};

}  // namespace

TEST_F(TableViewTest, ScrollingTenThousandRowsKeepsCellsBoundedAndAsksOnlyForVisibleRows) {
    source.sections = {numbered("row ", 10000)};
    // The count covers cells outside this table too, so only the growth from here on is measured.
    long before = TableViewCell::liveCount();
    table->reloadData();
    std::map<IndexPath, int> asks;
    // Runs on across the steps, so each request is checked once, against the offset that was
    // current when it was made.
    std::size_t seen = 0;
    long peak = 0;
    // 137 is no multiple of 44, so most steps stop in the middle of a row. The last one, 3208 *
    // 137 = 439496, shows the band down to 439976 and so reaches row 9999, whose top is at 439956.
    for (double y = 0; y <= table->maximumOffset().y; y += 137) {
        table->setContentOffset({0, y});
        // Every row asked for since the last step lies in the visible band.
        for (; seen < source.asked.size(); ++seen) {
            const IndexPath& p = source.asked[seen];
            ++asks[p];
            double top = p.row * 44.0;
            // A row counts as visible when any part of it overlaps the band; one that merely
            // touches an edge does not.
            EXPECT_TRUE(top + 44 > y && top < y + 480) << p.description() << " at offset " << y;
        }
        peak = std::max(peak, TableViewCell::liveCount() - before);
        // The row at the top may be partly hidden: at y = 137 it is row 3, which spans 132 to 176.
        ASSERT_EQ(visibleTexts(*table).front(), "row " + std::to_string(static_cast<int>(y / 44)));
    }
    EXPECT_EQ(asks.size(), 10000u);
    // The scroll only goes down, so a row that has left does not come back and one request each is
    // enough.
    EXPECT_TRUE(std::all_of(asks.begin(), asks.end(), [](auto& a) { return a.second == 1; }));
    // A band of 480 overlaps at most 12 rows of 44, so 13 leaves one to spare.
    EXPECT_LE(peak, 13 + 16);  // one screen of rows plus the reuse queue
    EXPECT_EQ(table->contentSize().height, 440000);
}

TEST_F(TableViewTest, RowHeightsAndSectionHeadersLayOutInOrder) {
    source.sections = {numbered("a", 3), numbered("b", 2), {}};
    source.headerHeights = {30, 20, 10};
    source.rowHeight = [](IndexPath p) { return 40.0 + 10 * p.row; };
    auto header = View::create<View>(Rect(0, 0, 320, 100));
    table->setTableHeaderView(header);
    table->reloadData();
    // header 100 | s0: 30 + 40 + 50 + 60 | s1: 20 + 40 + 50 | s2: 10
    EXPECT_EQ(table->rectForHeaderInSection(0), Rect(0, 100, 320, 30));
    // 100 + 30 + 40 + 50 = 220: the table's header, the section's header and the two rows before
    // it.
    EXPECT_EQ(table->rectForRow({0, 2}), Rect(0, 220, 320, 60));
    EXPECT_EQ(table->rectForHeaderInSection(1), Rect(0, 280, 320, 20));
    EXPECT_EQ(table->rectForRow({1, 1}), Rect(0, 340, 320, 50));
    // A section without rows still gets its header, right after the last row of section 1.
    EXPECT_EQ(table->rectForHeaderInSection(2), Rect(0, 390, 320, 10));
    EXPECT_EQ(table->contentSize().height, 400);
    struct Case {
        double y;
        // Empty where the point hits no row: 50 is in the table's header, 110 and 395 are in
        // section headers, and 900 is below the content.
        std::optional<IndexPath> row;
    };
    for (Case c : {Case{50, std::nullopt}, Case{110, std::nullopt}, Case{130, IndexPath{0, 0}},
                   Case{219.5, IndexPath{0, 1}}, Case{220, IndexPath{0, 2}}, Case{300, IndexPath{1, 0}},
                   Case{395, std::nullopt}, Case{900, std::nullopt}}) {
        // An edge belongs to the row below it: 219.5 is still row 1, 220 is already row 2.
        EXPECT_EQ(table->indexPathForRowAtPoint({10, c.y}), c.row) << "y " << c.y;
    }
    EXPECT_EQ(table->headerViewForSection(1)->frame(), Rect(0, 280, 320, 20));
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 100));
}

TEST_F(TableViewTest, PlainSectionHeadersStickToTheTopUntilTheNextSectionPushesThem) {
    source.sections = {numbered("a", 20), numbered("b", 20)};
    source.headerHeights = {30, 30};
    table->reloadData();
    table->setContentOffset({0, 200});
    // Its own place is 0; it stays at the top of the visible part as long as its section does.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 200);
    // Section 0 ends at 30 + 880 = 910: its header is pushed up by the next one.
    table->setContentOffset({0, 900});
    // The next header starts at 910 and this one is 30 high, so it can be no lower than 880, 20
    // above the visible part.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 880);
    EXPECT_EQ(table->headerViewForSection(1)->frame().y(), 910);
    table->setContentOffset({0, 1000});
    // Section 0 ended at 910, above the offset of 1000, so its header view is gone.
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(table->headerViewForSection(1)->frame().y(), 1000);
}

TEST_F(TableViewTest, ATapOnARowThroughTheWindowSelectsItAndReportsIt) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    window->addSubview(table);
    source.sections = {numbered("row ", 30)};
    table->reloadData();
    table->setContentOffset({0, 440});  // row 10 at the top
    // 108 in the window plus the offset of 440 is 548 in the content, inside row 12 (528 to 572).
    window->sendTap({100, 44 * 2 + 20});
    EXPECT_EQ(source.selected, (std::vector<IndexPath>{IndexPath{0, 12}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 12}));
    EXPECT_TRUE(table->cellForRow({0, 12})->isSelected());
    window->sendTap({100, 20});
    // The table holds one selection at a time, so row 10 replaces row 12, while source.selected
    // keeps a record of both taps.
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{IndexPath{0, 10}}));
    EXPECT_FALSE(table->cellForRow({0, 12})->isSelected());
    // A drag is a scroll, not a tap.
    window->sendTouchBegan({100, 300});
    window->sendTouchMoved({100, 250});
    window->sendTouchEnded({100, 250});
    // Still the two taps from before; the drag added none.
    EXPECT_EQ(source.selected.size(), 2u);
}

TEST_F(TableViewTest, ARowPressedOnItsContentLetsGoOfItsHighlightWhenTheListTakesTheDrag) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    window->addSubview(table);
    source.sections = {numbered("row ", 30)};
    table->reloadData();
    auto cell = table->cellForRow({0, 2});
    ASSERT_NE(cell, nullptr);
    const Point onRow{100, 44 * 2 + 20};
    // The case needs a touch that starts on a subview: the cell has to light up, and let go again,
    // for a touch it did not receive directly.
    ASSERT_NE(window->hitTest(onRow), cell.get()) << "the touch lands on a view inside the cell";
    window->sendTouchBegan(onRow);
    EXPECT_TRUE(cell->isHighlighted());
    window->sendTouchMoved({100, onRow.y - 30});
    EXPECT_NE(table->contentOffset().y, 0) << "the list took the drag";
    EXPECT_FALSE(cell->isHighlighted());
    window->sendTouchEnded({100, onRow.y - 30});
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(source.selected.empty());
}

TEST_F(TableViewTest, ACellTakenOutOfItsTableNoLongerReportsItsTouchesToIt) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    window->addSubview(table);
    source.sections = {numbered("row ", 30)};
    table->reloadData();
    // The shared pointer keeps the cell alive while it moves from one parent to the other.
    auto cell = table->cellForRow({0, 1});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tableView(), table.get());
    // Moved into a view of its own above the table: a plain view now.
    auto holder = View::create<View>(Rect(0, 300, 320, 44));
    window->addSubview(holder);
    cell->setFrame(Rect(0, 0, 320, 44));
    holder->addSubview(cell);
    EXPECT_EQ(cell->tableView(), nullptr);
    // 320 is inside the holder, which spans 300 to 344 and was added after the table. Row 7 lies
    // behind it and must not be selected either.
    window->sendTap({100, 320});
    EXPECT_TRUE(source.selected.empty());
    EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(TableViewTest, DeletedAndInsertedRowsAnimateAndEndWithTheDataSourcesRows) {
    source.sections = {numbered("row ", 5)};
    table->reloadData();
    // Taken before the update, because {0, 1} names another row afterwards.
    auto leaving = table->cellForRow({0, 1});
    source.sections[0].erase(source.sections[0].begin() + 1);
    source.sections[0].insert(source.sections[0].begin(), "new");
    table->beginUpdates();
    // Deleted rows are numbered as before the batch, inserted ones as after it: {0, 1} is the old
    // "row 1" and {0, 0} the place of "new" in the final list.
    table->deleteRows({{0, 1}}, TableViewRowAnimation::Fade);
    table->insertRows({{0, 0}}, TableViewRowAnimation::Fade);
    table->endUpdates();
    EXPECT_EQ(leaving->superview(), table.get());  // fading out
    // The leaving cell is still a subview but no longer counts as a row.
    EXPECT_EQ(visibleTexts(*table), (std::vector<std::string>{"new", "row 0", "row 2", "row 3", "row 4"}));
    advance(400);
    EXPECT_EQ(leaving->superview(), nullptr);
    for (long r = 0; r < 5; ++r) {
        auto cell = table->cellForRow({0, r});
        EXPECT_EQ(cell->frame(), Rect(0, 44.0 * r, 320, 44));
        EXPECT_EQ(cell->alpha(), 1);
    }
    // Counts the cells among the subviews, so a faded cell left behind would make six.
    long cellsInTree = std::count_if(table->subviews().begin(), table->subviews().end(),
                                     [](const ViewPtr& v) { return dynamic_cast<TableViewCell*>(v.get()); });
    EXPECT_EQ(cellsInTree, 5);
}

TEST_F(TableViewTest, UpdatesThatDoNotMatchTheDataReloadInsteadOfBreaking) {
    source.sections = {numbered("row ", 3)};
    table->reloadData();
    source.sections[0].push_back("extra");
    // The table knew 3 rows and expects 2 after the deletion, but the source has 4, so it loads
    // everything again.
    table->deleteRows({{0, 0}}, TableViewRowAnimation::Automatic);  // the data grew instead
    EXPECT_EQ(visibleTexts(*table), (std::vector<std::string>{"row 0", "row 1", "row 2", "extra"}));
    table->deleteRows({{0, 9}}, TableViewRowAnimation::None);  // no such row
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
}

TEST_F(TableViewTest, ReusedCellsComeFromTheQueueOfTheirIdentifier) {
    source.sections = {numbered("row ", 100)};
    int made = 0;
    table->registerCell("row", [&](const std::string& id) {
        ++made;
        return View::create<TableViewCell>(TableViewCellStyle::Subtitle, id);
    });
    table->reloadData();
    // 480 / 44 is 10.9, so 11 rows show at offset 0.
    EXPECT_EQ(made, 11);
    EXPECT_EQ(table->cellForRow({0, 0})->style(), TableViewCellStyle::Subtitle);
    // 44 * 50 is the top of row 50, so again exactly 11 rows show, none of them from the first
    // screen. No new cell is made only if the old ones are back in the queue before the new rows
    // ask.
    table->setContentOffset({0, 44 * 50});
    EXPECT_EQ(made, 11);
    // A measuring cell comes from the same queue and need not go back.
    auto measure = table->dequeueReusableCell("row");
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->superview(), nullptr);
    // Nothing was registered or queued under this name, so there is no cell to give.
    EXPECT_EQ(table->dequeueReusableCell("other"), nullptr);
}
