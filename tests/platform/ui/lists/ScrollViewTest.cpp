/*
 * Drives a ScrollView by drags, wheel steps, animated offsets and zooming, and checks where the
 * content ends and what the delegate and observers hear. The fixture installs its Events recorder
 * as the delegate; two tests send touches through a Window instead of calling the scroll view
 * themselves. Movement that goes on after a call waits for the test to advance the manual clock,
 * so tests read the state before and after that step. Finger and offset run opposite ways: a drag
 * of -100 raises the offset by 100.
 */
#include <gtest/gtest.h>

#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"
#include "tests/platform/ui/lists/ListTestSupport.h"

using namespace ui;
using liststest::ManualClockTest;

namespace {

// Counts the calls, and keeps the decelerate flag of each drag so a test can compare the whole
// list. While zoomView is null the scroll view has nothing to zoom.
struct Events : ScrollViewDelegate {
    int scrolls = 0, endDecelerating = 0, endAnimation = 0, zooms = 0;
    std::vector<bool> endDragging;
    View* zoomView = nullptr;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        endDragging.push_back(decelerate);
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { ++endDecelerating; }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { ++endAnimation; }
    void scrollViewDidZoom(ScrollView&) override { ++zooms; }
    View* viewForZooming(ScrollView&) override { return zoomView; }
};

class ScrollViewTest : public ManualClockTest {
  protected:
    std::shared_ptr<ScrollView> scroll = View::create<ScrollView>(Rect(0, 0, 320, 480));
    Events events;
    void SetUp() override {
        ManualClockTest::SetUp();
        scroll->setDelegate(&events);
    }
    // One whole gesture. Both moves are measured from where the drag began, so the second passes
    // the full translation and not the half that is left.
    void drag(Point translation, Point velocity) {
        scroll->dragBegan();
        scroll->dragMoved({translation.x / 2, translation.y / 2});
        scroll->dragMoved(translation);
        scroll->dragEnded(velocity);
    }
};

}  // namespace

TEST_F(ScrollViewTest, PagingSnapsToTheNearestPageOrTheFlickedOne) {
    struct Case {
        // Pages are 320 wide and the largest offset is 960 - 320 = 640. A slow drag of 100 is 0.31
        // of a page and falls back to 0, while 200 is 0.63 and goes on to 1. A flick decides by
        // its direction: 60 at -800 still turns the page, 200 at 900 returns. Drags of 700 and 900
        // end at the last page, 2.
        double dragX, velocityX, page;
    };
    // Finger moves left (negative) to show the next page.
    for (Case c : {Case{-100, 0, 0}, Case{-200, 0, 1}, Case{-60, -800, 1}, Case{-200, 900, 0},
                   Case{-700, 0, 2}, Case{-900, -2000, 2}}) {
        SCOPED_TRACE(testing::Message() << "drag " << c.dragX << " velocity " << c.velocityX);
        scroll->setContentSize({960, 480});
        scroll->setPagingEnabled(true);
        scroll->setContentOffset({0, 0});
        // The recorder is shared by the cases, so the count starts again for each.
        events.endDecelerating = 0;
        drag({c.dragX, 0}, {c.velocityX, 0});
        advance(1000);
        EXPECT_EQ(scroll->contentOffset(), (Point{c.page * 320, 0}));
        EXPECT_FALSE(scroll->isDecelerating());
        // A drag that stops exactly on its page has no way left to settle and would report no end.
        // The cases here stop off their page, so each expects one.
        EXPECT_EQ(events.endDecelerating, scroll->contentOffset().x == -c.dragX ? 0 : 1);
    }
}

TEST_F(ScrollViewTest, AFlickDeceleratesWithinTheContentAndFastDecelerationStopsSooner) {
    scroll->setContentSize({320, 100000});
    drag({0, -100}, {0, -2000});
    EXPECT_EQ(events.endDragging, std::vector<bool>{true});
    EXPECT_TRUE(scroll->isDecelerating());
    advance(10000);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(events.endDecelerating, 1);
    double normal = scroll->contentOffset().y;
    // The drag itself gives 100; the rest is the glide after the finger lifts.
    EXPECT_GT(normal, 600);

    scroll->setContentOffset({0, 0});
    scroll->setDecelerationRate(ScrollView::kDecelerationFast);
    drag({0, -100}, {0, -2000});
    advance(10000);
    // More than the finger's own 100, so the fast rate still glides, only less far.
    EXPECT_GT(scroll->contentOffset().y, 100);
    EXPECT_LT(scroll->contentOffset().y, normal);
}

TEST_F(ScrollViewTest, APullPastTheEdgeRubberBandsAndSettlesBackOrStopsWithoutBounces) {
    scroll->setContentSize({320, 1000});
    scroll->dragBegan();
    scroll->dragMoved({0, 100});
    EXPECT_EQ(scroll->contentOffset().y, -50);  // half the finger's way beyond the edge
    scroll->dragEnded({0, 0});
    // True although the finger was at rest: the content still has to travel back from beyond the
    // edge.
    EXPECT_EQ(events.endDragging, std::vector<bool>{true});
    advance(500);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    scroll->setBounces(false);
    drag({0, 100}, {0, 0});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    drag({0, -5000}, {0, -3000});
    advance(5000);
    // 1000 - 480 = 520, the largest offset; neither the long drag nor the flick gets past it.
    EXPECT_EQ(scroll->contentOffset().y, 520);
}

TEST_F(ScrollViewTest, AnimatedOffsetsReportTheirEndAndInsetsWidenTheRange) {
    scroll->setContentSize({320, 1000});
    // The order is top, left, bottom, right: 64 above lowers the minimum to -64 and 49 below
    // raises the maximum from 520 to 569.
    scroll->setContentInset({64, 0, 49, 0});
    EXPECT_EQ(scroll->minimumOffset(), (Point{0, -64}));
    EXPECT_EQ(scroll->maximumOffset(), (Point{0, 1000 + 49 - 480}));
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(events.endAnimation, 0);
    advance(400);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
    EXPECT_EQ(events.endAnimation, 1);
    // The animation passes through offsets on the way and reports them; a plain jump would not
    // give this many.
    EXPECT_GT(events.scrolls, 3);
}

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheContentOnly) {
    scroll->setContentSize({320, 600});
    scroll->scrollByWheel(0, 80);
    EXPECT_EQ(scroll->contentOffset().y, 80);
    scroll->scrollByWheel(0, 500);
    // 80 + 500 is cut to the largest offset, 600 - 480 = 120.
    EXPECT_EQ(scroll->contentOffset().y, 120);
    scroll->scrollByWheel(0, -1000);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->scrollByWheel(50, 0);  // nothing to scroll sideways
    EXPECT_EQ(scroll->contentOffset().x, 0);
}

TEST_F(ScrollViewTest,
       AStepUpOrHomeThatReachesTheTopTellsTheObserversAndPushingOnLeavesTheStepToAViewAround) {
    int starts = 0, ends = 0;
    scroll->addObserver([&](ScrollView&, ScrollView::Event event) {
        // Each comparison adds 1 or 0, so one observer counts both kinds of event and ignores
        // others.
        starts += event == ScrollView::Event::ReachedStart;
        ends += event == ScrollView::Event::ReachedEnd;
    });
    scroll->setContentSize({320, 600});
    scroll->setContentOffset({0, 120});
    // The result tells whether the content moved. Here 120 becomes 40; the next step would give
    // -40, stops at 0 and still counts as a move.
    EXPECT_TRUE(scroll->scrollByWheel(0, -80));
    EXPECT_EQ(starts, 0) << "not at the top yet";
    EXPECT_TRUE(scroll->scrollByWheel(0, -80));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(starts, 1) << "the step that reached the top";
    EXPECT_FALSE(scroll->scrollByWheel(0, -30)) << "nothing moved: a view around may take the step";
    EXPECT_EQ(starts, 2) << "pushing against the top";
    EXPECT_TRUE(scroll->scrollByWheel(0, 30));
    EXPECT_EQ(starts, 2) << "a step down";
    scroll->scrollToEdge(true);
    EXPECT_EQ(ends, 1);
    scroll->scrollToEdge(false);
    EXPECT_EQ(starts, 3) << "Home";
    EXPECT_EQ(ends, 1);

    // Content too short to scroll is at its top already.
    scroll->setContentSize({320, 100});
    EXPECT_FALSE(scroll->scrollByWheel(0, -30));
    EXPECT_EQ(starts, 4);
    EXPECT_FALSE(scroll->scrollByWheel(-30, 0)) << "sideways is no step up";
    EXPECT_EQ(starts, 4);
}

TEST_F(ScrollViewTest, AFingerDraggedThroughTheWindowMovesTheContentUnderIt) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    window->addSubview(scroll);
    scroll->setContentSize({320, 2000});
    auto button = View::create<View>(Rect(0, 100, 320, 44));
    scroll->addSubview(button);
    window->sendTouchBegan({100, 300});
    window->sendTouchMoved({100, 280});
    window->sendTouchMoved({100, 200});
    EXPECT_TRUE(scroll->isDragging());
    window->sendTouchEnded({100, 200});
    EXPECT_FALSE(scroll->isDragging());
    advance(5000);
    // The finger went up 100 in all; the glide after the release may add to that.
    EXPECT_GE(scroll->contentOffset().y, 100);
    // The subview moved with the content.
    EXPECT_LT(button->convertPoint({0, 0}, nullptr).y, 100);
}

TEST_F(ScrollViewTest, AFingerOnAScrollViewThatDoesNotScrollMovesTheOneAroundIt) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    window->addSubview(scroll);
    scroll->setContentSize({320, 2000});
    // A page whose own scrolling is off, in the content (a web view's).
    auto inner = View::create<ScrollView>(Rect(0, 0, 320, 1000));
    // The inner view would have 1500 - 1000 = 500 to scroll, so it is the switched-off scrolling
    // that passes the drag outward, not a lack of content.
    inner->setContentSize({320, 1500});
    inner->setScrollEnabled(false);
    scroll->addSubview(inner);
    window->sendTouchBegan({100, 300});
    window->sendTouchMoved({100, 280});
    window->sendTouchMoved({100, 200});
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_FALSE(inner->isDragging());
    window->sendTouchEnded({100, 200});
    EXPECT_EQ(inner->contentOffset().y, 0);
    EXPECT_GE(scroll->contentOffset().y, 100);
}

TEST_F(ScrollViewTest, ZoomScalesTheZoomViewWithinItsLimits) {
    auto photo = View::create<View>(Rect(0, 0, 320, 240));
    scroll->addSubview(photo);
    events.zoomView = photo.get();
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(3);
    scroll->setZoomScale(2);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentSize(), (Size{640, 480}));
    EXPECT_EQ(photo->frame(), Rect(0, 0, 640, 480));
    scroll->setZoomScale(10);
    EXPECT_EQ(scroll->zoomScale(), 3);
    scroll->zoomToRect(Rect(160, 120, 160, 120), false);
    // The smaller ratio wins so that the whole rectangle fits: 320 / 160 = 2 across, 480 / 120 = 4
    // down.
    EXPECT_EQ(scroll->zoomScale(), 2);
    // One report each for the scale 2, the 10 that was cut to 3, and the rectangle.
    EXPECT_EQ(events.zooms, 3);
    events.zoomView = nullptr;  // no view for zooming: nothing changes
    scroll->setZoomScale(1);
    EXPECT_EQ(scroll->zoomScale(), 2);
}
