/*
 * Places a load-more control under a list's content and decides when it starts. Every event moves
 * the frame; then a release after a full pull, or reaching the end without a drag, begins a
 * refresh. The geometry uses the original insets, so the room added while refreshing doesn't feed
 * back into it. The offset and inset calculations need an attached scroll view.
 */
#include "platform/ui/lists/RefreshFooter.h"

#include <algorithm>

namespace ui {

RefreshFooter::RefreshFooter(std::function<void()> action) : RefreshControl(std::move(action)) {}

std::shared_ptr<RefreshFooter> RefreshFooter::withAction(std::function<void()> action) {
    return View::create<RefreshFooter>(std::move(action));
}

std::string RefreshFooter::textForState(State state) const {
    switch (state) {
        case State::Pulling:
            return "松开立即加载更多";
        case State::Refreshing:
            return "正在加载更多的数据...";
        case State::NoMoreData:
            return "已经全部加载完毕";
        default:
            return "上拉可以加载更多";
    }
}

void RefreshFooter::endRefreshingWithNoMoreData() {
    noMoreData_ = true;
    // A running refresh must also give its insets back, which endRefreshing() does; otherwise a
    // change of state is enough.
    if (isRefreshing())
        endRefreshing();
    else
        setState(State::NoMoreData);
}

void RefreshFooter::resetNoMoreData() {
    noMoreData_ = false;
    if (state() == State::NoMoreData) setState(State::Idle);
}

// Content 1000 high in a view of 667 with insets of 64 and 49 has 554 visible and overflows by
// 446. Negative when the content is shorter than the visible part.
double RefreshFooter::contentOverflow() const {
    ScrollView* s = scrollView();
    EdgeInsets in = originalInset();
    return s->contentSize().height - (s->bounds().height() - in.top - in.bottom);
}

// The offset at which the footer's top edge meets the visible bottom: 446 - 64 = 382 in that case.
// A short list has it at its resting offset, -64.
double RefreshFooter::appearOffset() const {
    double overflow = contentOverflow();
    return overflow > 0 ? overflow - originalInset().top : -originalInset().top;
}

void RefreshFooter::scrollViewChanged(ScrollView::Event event) {
    ScrollView* scroll = scrollView();
    EdgeInsets in = originalInset();
    double visible = scroll->bounds().height() - in.top - in.bottom;
    setFrame(Rect(0, std::max(scroll->contentSize().height, visible), scroll->bounds().width(), kHeight));
    if (isRefreshing() || state() == State::NoMoreData) return;
    // The wheel, the keys or a flick reached the end: the next page comes as after a pull-up.
    if (event == ScrollView::Event::ReachedEnd) {
        // A drag is left to the pull and release below, so touching the end with the finger down
        // doesn't load yet.
        if (!isHidden() && !scroll->isDragging()) beginRefreshing();
        return;
    }
    // Negative before the footer appears and above 1 past its full height; followPull() clamps
    // what it stores.
    double percent = (scroll->contentOffset().y - appearOffset()) / kHeight;
    if (event == ScrollView::Event::DidEndDragging) {
        if (state() == State::Pulling) beginRefreshing();
        return;
    }
    if (event == ScrollView::Event::DidScroll) followPull(percent);
}

EdgeInsets RefreshFooter::refreshingInset() const {
    EdgeInsets inset = originalInset();
    // A short list also needs the gap between its end and the bottom edge.
    inset.bottom += kHeight + std::max(0.0, -contentOverflow());
    return inset;
}

// This is the furthest offset refreshingInset() allows. With content 200 high in the same view,
// the bottom inset grows by kHeight + 354, and both come to kHeight - 64.
Point RefreshFooter::refreshingOffset() const {
    return {scrollView()->contentOffset().x, appearOffset() + kHeight};
}

}  // namespace ui
