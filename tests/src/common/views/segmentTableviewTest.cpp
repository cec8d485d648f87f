/*
 * Checks a container that lays tables side by side and sends their questions to one delegate, with
 * the page number added. setCount builds the tables, one container width apart, and needs a
 * delegate to build any. Scrolling runs on a manual clock, so the page change and its report come
 * only when the test advances the time.
 */
#include "src/common/views/segmentTableview.h"

#include <gtest/gtest.h>

#include "platform/ui/base/Font.h"
#include "platform/ui/controls/Label.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

class Pages : public PRO_SegmentTableview {
  public:
    // The row count depends on the page, so an answer fetched for the wrong table shows up as a
    // wrong number: page 2 must have 3 rows.
    long numberOfRowsInSection(long page, long) override { return page + 1; }
    // The text carries both page and row, such as "1:1", to prove which table asked.
    ui::TableViewCellPtr cellForRow(long page, const ui::IndexPath& path) override {
        auto cell = ui::View::create<ui::TableViewCell>();
        cell->textLabel()->setText(std::to_string(page) + ":" + std::to_string(path.row));
        return cell;
    }
    void didSelectRow(long page, const ui::IndexPath& path) override {
        selected.emplace_back(page, path.row);
    }
    void tableViewWillShow(long page) override { shown.push_back(page); }
    std::vector<std::pair<long, long>> selected;
    std::vector<long> shown;
};

class segmentTableviewTest : public ::testing::Test {
  protected:
    viewtest::ManualClock clock;
    Pages pages;
    std::shared_ptr<segmentTableview> container =
        ui::View::create<segmentTableview>(ui::Rect(0, 0, 320, 400));
};

TEST_F(segmentTableviewTest, TablesSideBySideAskTheDelegateWithTheirPage) {
    container->bgColor = ui::Color::rgb255(240, 240, 240);
    container->setCount(3, &pages);
    const auto& tables = container->getTableView();
    ASSERT_EQ(tables.size(), 3u);
    // The third table starts two widths along, at 2 * 320 = 640.
    EXPECT_EQ(tables[2]->frame(), ui::Rect(640, 0, 320, 400));
    EXPECT_EQ(tables[2]->tag(), 275);
    EXPECT_EQ(tables[1]->backgroundColor(), ui::Color::rgb255(240, 240, 240));
    EXPECT_EQ(tables[2]->numberOfRowsInSection(0), 3);
    tables[1]->layoutIfNeeded();
    EXPECT_EQ(tables[1]->cellForRow(ui::IndexPath::forRow(1, 0))->textLabel()->text(), "1:1");
    tables[1]->tapRow(ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(pages.selected, (std::vector<std::pair<long, long>>{{1, 0}}));
    // The selection is cleared after it is reported, so the row does not stay marked.
    EXPECT_FALSE(tables[1]->indexPathForSelectedRow().has_value());
}

TEST_F(segmentTableviewTest, ScrollingToAPageTellsTheDelegateWhenThere) {
    container->setCount(3, &pages);
    container->scrollToIndex(0);  // already there
    clock.advance(1);
    EXPECT_TRUE(pages.shown.empty());
    container->scrollToIndex(2);
    // The index still names the old page while the scroll is under way and changes when it ends.
    EXPECT_EQ(container->curentIndex(), 0);
    clock.advance(segmentTableview::kScrollSeconds);
    EXPECT_EQ(pages.shown, std::vector<long>{2});
    EXPECT_EQ(container->curentIndex(), 2);
    // The scroll moves the bounds of the first subview to the third page, again 2 * 320.
    EXPECT_EQ(container->subviews()[0]->bounds().x(), 640);
}

TEST_F(segmentTableviewTest, NoDelegateNoTables) {
    container->setCount(3, nullptr);
    EXPECT_TRUE(container->getTableView().empty());
}

}  // namespace
