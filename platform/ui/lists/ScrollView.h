#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/view/View.h"

namespace core {
class Timer;
}

namespace ui {

class ScrollView;
class ScrollPanRecognizer;
class RefreshHeader;
class RefreshFooter;

// The scroll view's delegate; every method is optional (the defaults do nothing).
class ScrollViewDelegate : public virtual DelegateLifetime {
  public:
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
    // The view that zooming scales; null (the default) means the scroll view does not zoom.
    virtual View* viewForZooming(ScrollView&) { return nullptr; }
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
};

// A view whose bounds origin (the content offset) moves over a larger content: dragging with
// rubber-band bounces, deceleration and paging on the scheduler's clock (tests finish them
// with the manual clock), animated offsets, insets and zooming of one content view.
class ScrollView : public View {
  public:
    ScrollView();
    explicit ScrollView(Rect frame);
    ~ScrollView() override;

    std::string className() const override { return "ScrollView"; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return inset_; }
    void setContentInset(EdgeInsets inset);
    // Scrolls so that the rectangle (content coordinates) is visible.
    void scrollRectToVisible(Rect rect, bool animated);
    // Whether the content moves along an axis: it is larger than the view, or always bounces.
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    // The offsets the content may rest at, insets included.
    Point minimumOffset() const;
    Point maximumOffset() const;
    // The offset clamped to the range that the given insets allow.
    Point clampedOffset(Point offset, EdgeInsets inset) const;

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool paging) { paging_ = paging; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool v) { alwaysBounceVertical_ = v; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool v) { alwaysBounceHorizontal_ = v; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool v) { scrollsToTop_ = v; }
    // Velocity kept per millisecond while decelerating.
    static constexpr double kDecelerationNormal = 0.998;
    static constexpr double kDecelerationFast = 0.99;
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }

    bool isTracking() const { return dragging_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return motion_ == Motion::Decelerating || motion_ == Motion::Settling; }

    // Zooming of the delegate's viewForZooming.
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s) { minZoom_ = s; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s) { maxZoom_ = s; }
    double zoomScale() const { return zoom_; }
    void setZoomScale(double scale, bool animated = false);
    void zoomToRect(Rect rect, bool animated);

    ScrollViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_.reset(delegate); }

    // A drag as the window's pan recogniser reports it: the finger's translation since the
    // start and, at the end, its velocity in points per second.
    void dragBegan();
    void dragMoved(Point translation);
    void dragEnded(Point velocity);
    void dragCancelled() { dragEnded({0, 0}); }
    // Moves the content by a step of the wheel or the keys, clamped to the content, along the
    // axes it scrolls; a pager turns a page per step instead. A step down that reaches the end,
    // or pushes against it, tells the observers (ReachedEnd) as a pull-up would; a step up that
    // reaches the top, or pushes against it, tells them ReachedStart. False when the step could
    // do nothing here (it may go to a scroll view around this one).
    bool scrollByWheel(double dx, double dy);
    // A pager turned by a wheel across its axis (a photo viewer's pages under a vertical wheel):
    // a page per step. False when this is no pager or has no page that way.
    bool turnPageByWheel(double delta);
    // The next page (or the previous one) of a pager, animated; false when there is none.
    bool turnPage(bool forward);
    // Moves to the top or to the end (each tells the observers, as a step up or down does).
    void scrollToEdge(bool end);
    // Asked once a finger has moved far enough to start a drag, with its movement so far;
    // answering false leaves the drag to the gesture recognisers of the views around it. By
    // default a scroll view takes a drag only along an axis it can scroll (the photo strip of a
    // composer leaves a vertical drag to the form around it).
    virtual bool shouldBeginDrag(Point translation) const;
    // The status bar tap.
    bool scrollToTop();
    // Scroll views whose content moves by itself now (gliding, settling, animating): what an
    // automation's "idle" waits for too.
    static int inMotion();
    // Stops deceleration and offset animations where they are.
    void stopScrolling();

    // Pull-to-refresh controls attached to this scroll view.
    void setRefreshHeader(std::shared_ptr<RefreshHeader> header);
    const std::shared_ptr<RefreshHeader>& refreshHeader() const { return header_; }
    void setRefreshFooter(std::shared_ptr<RefreshFooter> footer);
    const std::shared_ptr<RefreshFooter>& refreshFooter() const { return footer_; }

    // Observers that follow the scroll view without being its delegate (refresh controls).
    // ReachedEnd: the wheel, the keys or a flick brought the content to its end. ReachedStart:
    // the wheel or the keys brought it to its top (where a chat's older messages load).
    enum class Event {
        DidScroll,
        WillBeginDragging,
        DidEndDragging,
        ContentSizeChanged,
        InsetChanged,
        ReachedEnd,
        ReachedStart
    };
    using Observer = std::function<void(ScrollView&, Event)>;
    int addObserver(Observer observer);
    void removeObserver(int id);

  protected:
    void didCreate() override;
    // Called after every change of the offset, before the delegate hears of it: subclasses
    // place their tiles here.
    virtual void contentOffsetDidChange() {}
    // Asked at each move of a drag until it answers true: a subclass may take the drag for
    // itself (a row swipe) by answering false, which leaves the offset alone.
    virtual bool shouldScrollForDrag(Point /*translation*/) { return true; }
    virtual void dragDidBegin() {}
    // Where the current touch went down, in this view's coordinates.
    Point dragOrigin() const { return dragOrigin_; }

  private:
    friend class ScrollPanRecognizer;
    // What moves the offset without a finger: an animated offset, free deceleration, or a
    // settling animation after a drag (bounce back, page snap).
    enum class Motion { None, Animating, Decelerating, Settling };

    void applyOffset(Point offset);
    void notify(Event event);
    Point clampOffset(Point offset) const;
    // A touch went down on the content; a touch on moving content stops it (true).
    bool touchDown(Point windowPoint);
    // A touch that stopped the content ended without a drag: it settles where it may rest.
    void settle();
    // Tells the observers when the offset is at the end of the content.
    void noteEnd();
    Point rubberBand(Point offset) const;
    Point pageTarget(Point velocity) const;
    void startTimer();
    void stopTimer();
    void tick();
    void startMotion(Motion motion, Point target);
    void finishMotion();

    Size contentSize_;
    EdgeInsets inset_;
    bool scrollEnabled_ = true;
    bool paging_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    double decelerationRate_ = kDecelerationNormal;
    double minZoom_ = 1, maxZoom_ = 1, zoom_ = 1;
    WeakDelegate<ScrollViewDelegate> delegate_;

    Motion motion_ = Motion::None;
    bool dragging_ = false;
    bool dragScrolls_ = false;
    Point dragStart_;
    Point dragOrigin_;
    Point velocity_;   // content points per second
    Point wheelTurn_;  // wheel travel toward the next page turn
    Point animFrom_, animTo_;
    long long animStart_ = 0;
    double animDuration_ = 0;
    long long lastTick_ = 0;
    std::shared_ptr<core::Timer> timer_;

    std::shared_ptr<RefreshHeader> header_;
    std::shared_ptr<RefreshFooter> footer_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserverId_ = 1;
};

}  // namespace ui
