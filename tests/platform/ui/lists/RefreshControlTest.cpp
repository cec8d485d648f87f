/*
 * Drives the header above a list and the footer below it through drags, calls from code and the
 * manual clock. A drag past the edge moves a control from idle to ready, and letting go runs the
 * action and adds an inset that keeps the control in sight until the refresh is ended. Past the
 * edge the list follows the finger at half its distance, so the drags are about twice the
 * thresholds, 54 points for the header and 44 for the footer.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/UserDefaults.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/table/TableView.h"
#include "tests/platform/ui/UiPrinters.h"
#include "tests/platform/ui/lists/ListTestSupport.h"

using namespace ui;
using liststest::ManualClockTest;
using liststest::RowsSource;
using State = RefreshControl::State;

namespace {

class RefreshTest : public ManualClockTest {
  protected:
    std::shared_ptr<ScrollView> scroll = View::create<ScrollView>(Rect(0, 0, 320, 480));
    int actions = 0;
    void SetUp() override {
        ManualClockTest::SetUp();
        // In a view 480 high this content scrolls to 1000 - 480 = 520 at most, an offset the
        // footer test uses.
        scroll->setContentSize({320, 1000});
    }
    // The drag is left open, so a test can move on or let go. Distances given to dragMoved count
    // from the start of the drag, not from the last move.
    void pull(double dy) {
        scroll->dragBegan();
        scroll->dragMoved({0, dy});
    }
};

long long at(int y, int mo, int d, int h, int mi) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0.
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    // With -1, mktime works out itself whether summer time applies; a fixed 0 could shift summer
    // dates by an hour.
    t.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&t));
}

}  // namespace

TEST_F(RefreshTest, TheHeaderFollowsThePullAndRefreshesOnRelease) {
    auto header = RefreshHeader::withAction([&] { ++actions; });
    header->setAutomaticallyChangeAlpha(true);
    header->setLastUpdatedTimeKey("refresh-test-header");
    scroll->setRefreshHeader(header);
    // The header sits just above the content, out of sight while the offset is 0.
    EXPECT_EQ(header->frame(), Rect(0, -54, 320, 54));
    EXPECT_EQ(header->lastUpdatedText(), "最后更新：无记录");

    pull(60);  // rubber band: half of it shows
    EXPECT_EQ(header->state(), State::Idle);
    EXPECT_EQ(header->stateText(), "下拉可以刷新");
    // 60 points of finger give 30 of the header's 54, so the alpha is about 0.56.
    EXPECT_NEAR(header->alpha(), 30.0 / 54, 1e-9);
    // 120 points show 60, past the 54 needed; going back to 100 shows 50 and withdraws the offer
    // to refresh.
    scroll->dragMoved({0, 120});
    EXPECT_EQ(header->stateText(), "松开立即刷新");
    scroll->dragMoved({0, 100});
    EXPECT_EQ(header->stateText(), "下拉可以刷新");
    scroll->dragMoved({0, 120});
    scroll->dragEnded({0, 0});
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(header->stateText(), "正在刷新数据中...");
    // The action and the inset come at once on release, before the clock moves; the offset takes
    // its time and is checked after 500 ms.
    EXPECT_EQ(scroll->contentInset().top, 54);
    advance(500);
    EXPECT_EQ(scroll->contentOffset().y, -54);

    header->endRefreshing();
    advance(500);
    EXPECT_EQ(header->state(), State::Idle);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(header->alpha(), 0);
    EXPECT_EQ(header->lastUpdatedText(),
              RefreshHeader::formatLastUpdated(std::time(nullptr), std::time(nullptr)));
    EXPECT_TRUE(core::UserDefaults::standard().objectForKey("refresh-test-header").isNumber());
    EXPECT_EQ(actions, 1);
}

TEST_F(RefreshTest, BeginningFromCodeRevealsTheHeaderAndRunsTheActionOnce) {
    scroll->setContentInset({64, 0, 0, 0});
    // With a top inset of 64, the list rests at -64.
    scroll->setContentOffset({0, -64});
    auto header = RefreshHeader::withAction([&] { ++actions; });
    scroll->setRefreshHeader(header);
    header->beginRefreshing();
    // The second call finds a refresh already running and must not run the action again.
    header->beginRefreshing();
    EXPECT_EQ(actions, 1);
    advance(500);
    // The header's 54 points come on top of the list's own inset: 64 + 54 = 118.
    EXPECT_EQ(scroll->contentOffset().y, -118);
    header->endRefreshing();
    advance(500);
    // Ending takes away only the header's share, so the list keeps its own 64.
    EXPECT_EQ(scroll->contentInset().top, 64);
    EXPECT_EQ(scroll->contentOffset().y, -64);
}

TEST_F(RefreshTest, ARefreshEndedBeforeTheHeaderMovedLeavesItHidden) {
    // An answer that comes before the header's reveal has moved the list at all.
    auto header = RefreshHeader::withAction([&] { ++actions; });
    scroll->setRefreshHeader(header);
    header->beginRefreshing();
    // The clock has not moved between the two calls, so the reveal has had no time to scroll.
    header->endRefreshing();
    advance(500);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0) << "the header stays out of sight";
}

TEST(RefreshHeaderText, LastUpdateShowsTodayTheDateOrTheYear) {
    long long now = at(2026, 6, 15, 18, 30);
    struct Case {
        std::optional<long long> when;
        const char* text;
    };
    // The calendar day decides, not the hours passed: 23:59 the day before is less than 19 hours
    // ago and still shows a date. The year appears only when it differs from the current one, so
    // January 1 of the same year goes without it.
    for (Case c : {Case{at(2026, 6, 15, 9, 5), "最后更新：今天 09:05"},
                   Case{at(2026, 6, 14, 23, 59), "最后更新：06-14 23:59"},
                   Case{at(2026, 1, 1, 0, 0), "最后更新：01-01 00:00"},
                   Case{at(2025, 12, 31, 8, 0), "最后更新：2025-12-31 08:00"},
                   Case{std::nullopt, "最后更新：无记录"}}) {
        EXPECT_EQ(RefreshHeader::formatLastUpdated(c.when, now), c.text);
    }
}

TEST_F(RefreshTest, TheFooterLoadsMoreAndTheNoMoreDataMarkOutlivesEndingTheRefresh) {
    auto footer = RefreshFooter::withAction([&] { ++actions; });
    scroll->setRefreshFooter(footer);
    EXPECT_EQ(footer->frame().y(), 1000);
    EXPECT_EQ(footer->stateText(), "上拉可以加载更多");
    scroll->setContentOffset({0, 520});  // the end of the content
    // 60 points of finger show 30, short of the footer's 44; the next move to 100 shows 50 and
    // arms it.
    pull(-60);
    EXPECT_EQ(footer->stateText(), "上拉可以加载更多");
    scroll->dragMoved({0, -100});
    EXPECT_EQ(footer->stateText(), "松开立即加载更多");
    scroll->dragEnded({0, 0});
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(footer->stateText(), "正在加载更多的数据...");
    EXPECT_EQ(scroll->contentInset().bottom, 44);

    footer->endRefreshingWithNoMoreData();
    footer->endRefreshing();  // the list screen ends both controls after marking
    EXPECT_TRUE(footer->hasNoMoreData());
    EXPECT_EQ(footer->stateText(), "已经全部加载完毕");
    advance(500);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    // Puts the list back at its end, so the next pull starts from a known place after the inset
    // has gone.
    scroll->setContentOffset({0, 520});
    // This shows 100 points, far past the 44, so only the mark keeps the action from running;
    // after the reset below, the same pull runs it.
    pull(-200);
    scroll->dragEnded({0, 0});
    EXPECT_EQ(actions, 1);

    footer->resetNoMoreData();
    EXPECT_EQ(footer->stateText(), "上拉可以加载更多");
    advance(500);
    scroll->setContentOffset({0, 520});
    pull(-200);
    scroll->dragEnded({0, 0});
    EXPECT_EQ(actions, 2);
}

TEST_F(RefreshTest, AShortListLoadsMoreFromBelowTheVisibleArea) {
    scroll->setContentSize({320, 200});
    // The content is shorter than the view, so bouncing is switched on to let the list be pulled
    // at all.
    scroll->setAlwaysBounceVertical(true);
    auto footer = RefreshFooter::withAction([&] { ++actions; });
    scroll->setRefreshFooter(footer);
    // The footer goes below the content or the view, whichever ends lower: here 480 rather than
    // 200.
    EXPECT_EQ(footer->frame().y(), 480);
    pull(-100);
    scroll->dragEnded({0, 0});
    EXPECT_EQ(actions, 1);
    advance(500);
    // At offset 44 the footer's top, 480, appears at 436, so its 44 points just reach the view's
    // bottom edge.
    EXPECT_EQ(scroll->contentOffset().y, 44);
}

TEST_F(RefreshTest, AFloatingSectionHeaderReturnsToItsSectionWhenTheRefreshEnds) {
    // A list whose answer comes before the reveal moved it (a filter changed): the refresh's
    // inset goes, the offset stays, and the first section's header stands over its section again.
    RowsSource source;
    source.sections = {{"甲", "乙"}, {"丙", "丁"}};
    source.headerHeights = {10, 10};
    source.rowHeight = [](IndexPath) { return 30.0; };
    // Created after the source, the local table pointer is released first, as the table is given
    // only the source's address.
    auto table = View::create<TableView>(Rect(0, 0, 320, 480), TableViewStyle::Plain);
    table->setDataSource(&source);
    table->setDelegate(&source);
    auto header = RefreshHeader::withAction([&] { ++actions; });
    table->setRefreshHeader(header);
    table->layoutIfNeeded();
    header->beginRefreshing();
    table->reloadData();
    // This layout runs while the refresh's inset is in force, so it may place the floating header
    // lower. The layout after the refresh has to bring it back to 0.
    table->layoutIfNeeded();
    header->endRefreshing();
    advance(500);
    table->layoutIfNeeded();
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    // The header view may be missing, so this check stops the test before the next line uses it.
    ASSERT_TRUE(table->headerViewForSection(0));
    EXPECT_EQ(table->headerViewForSection(0)->frame().minY(), 0) << "no band over the first section's rows";
}
