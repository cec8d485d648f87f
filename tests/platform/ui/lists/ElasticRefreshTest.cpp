/*
 * Drives a pull-to-refresh control with simulated drags on a table and a clock moved by hand. The
 * table reports its scrolling to ChatList, which passes it on to the control; the control calls
 * back when a refresh starts. Animations finish only when a test advances the clock, so resting
 * positions are read after that.
 */
#include <gtest/gtest.h>

#include "platform/ui/lists/ElasticRefreshView.h"
#include "platform/ui/lists/table/TableView.h"
#include "tests/platform/ui/UiPrinters.h"
#include "tests/platform/ui/lists/ListTestSupport.h"

using namespace ui;
using liststest::ManualClockTest;

namespace {

// A chat list: forwards its scrolling to the control and ends the refresh at once, as the
// conversation list does.
struct ChatList : TableViewDelegate, ElasticRefreshDelegate {
    std::shared_ptr<ElasticRefreshView> slime = View::create<ElasticRefreshView>();
    int starts = 0;
    // When false, the refresh stays open until the test calls endRefresh itself.
    bool endAtOnce = true;
    void scrollViewDidScroll(ScrollView&) override { slime->scrollViewDidScroll(); }
    void scrollViewDidEndDragging(ScrollView&, bool) override { slime->scrollViewDidEndDragging(); }
    void elasticRefreshStartRefresh(ElasticRefreshView& v) override {
        ++starts;
        // This ends the refresh inside its own start callback, while the finger is still down.
        if (endAtOnce) v.endRefresh();
    }
};

class ElasticRefreshTest : public ManualClockTest {
  protected:
    std::shared_ptr<TableView> table = View::create<TableView>(Rect(0, 0, 320, 480));
    ChatList list;
    void SetUp() override {
        ManualClockTest::SetUp();
        table->setDelegate(&list);
        table->setContentSize({320, 2000});
        list.slime->setDelegate(&list);
        list.slime->setMissWhenGoingBack(true);
        table->addSubview(list.slime);
    }
};

}  // namespace

TEST_F(ElasticRefreshTest, APullFarEnoughStartsOneRefreshPerPull) {
    EXPECT_TRUE(list.slime->isHidden());
    table->dragBegan();
    table->dragMoved({0, 100});  // half of it: 50 points
    EXPECT_EQ(list.starts, 0);
    EXPECT_FALSE(list.slime->isHidden());
    EXPECT_EQ(list.slime->frame(), Rect(0, -50, 320, 50));
    table->dragMoved({0, 140});
    // The drag distance counts from where the drag began, so this is 70 points of pull, and the
    // refresh starts before the finger lifts.
    EXPECT_EQ(list.starts, 1);
    table->dragMoved({0, 200});
    table->dragMoved({0, 150});
    table->dragMoved({0, 200});
    // Going back and pulling again within one drag starts nothing new, although the first refresh
    // has already ended.
    EXPECT_EQ(list.starts, 1);
    table->dragEnded({0, 0});
    advance(500);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(list.slime->isHidden());

    table->dragBegan();
    table->dragMoved({0, 160});
    table->dragEnded({0, 0});
    EXPECT_EQ(list.starts, 2);
}

TEST_F(ElasticRefreshTest, WhileRefreshingTheTopStaysOpenUntilTheEnd) {
    list.endAtOnce = false;
    list.slime->setUpInset(0);
    table->dragBegan();
    table->dragMoved({0, 160});
    table->dragEnded({0, 0});
    EXPECT_TRUE(list.slime->isRefreshing());
    advance(500);
    // The list rests below the open control instead of returning to 0.
    EXPECT_EQ(table->contentOffset().y, -ElasticRefreshView::kLoadingHeight);
    EXPECT_EQ(list.slime->frame().height(), ElasticRefreshView::kLoadingHeight);
    list.slime->endRefresh();
    advance(500);
    EXPECT_FALSE(list.slime->isRefreshing());
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
}
