/*
 * Keeps the state, text, alpha and insets of a refresh control in step with the scroll view it
 * sits in. Entering a scroll view registers an observer, whose events reach the subclass through
 * scrollViewChanged(); the subclass answers with followPull() or beginRefreshing(). A refresh
 * swaps original_ for the subclass's wider insets, and endRefreshing() restores it.
 */
#include "platform/ui/lists/RefreshControl.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/ui/controls/Label.h"

namespace ui {

RefreshControl::RefreshControl(std::function<void()> action) : action_(std::move(action)) {}

RefreshControl::~RefreshControl() = default;

// Done here and not in the constructor because setState() calls textForState(), which is pure
// virtual until the subclass is constructed.
void RefreshControl::didCreate() {
    setBackgroundColor(Color::clear());
    setAutoresizingMask(FlexibleWidth);
    stateLabel_ = View::create<Label>();
    stateLabel_->setFont(Font::boldSystemFont(14));
    stateLabel_->setTextColor(Color::rgb255(90, 90, 90));
    stateLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(stateLabel_);
    setState(State::Idle);
}

const std::string& RefreshControl::stateText() const {
    return text_;
}

void RefreshControl::setState(State state) {
    State old = state_;
    state_ = state;
    text_ = textForState(state);
    stateLabel_->setText(text_);
    setNeedsDisplay();
    // The hook runs after state, text and label are up to date, and not when the same state is set
    // again.
    if (old != state) stateChanged(old);
}

void RefreshControl::setAutomaticallyChangeAlpha(bool v) {
    autoAlpha_ = v;
    if (v && !isRefreshing())
        setAlpha(percent_);
    else if (!v)
        setAlpha(1);
}

void RefreshControl::setPullingPercent(double percent) {
    percent_ = std::clamp(percent, 0.0, 1.0);
    if (autoAlpha_ && !isRefreshing()) setAlpha(percent_);
}

// Without a finger on the list only the percentage and alpha follow, so an animated scroll can't
// arm a release. While dragging, 1 arms it and 0.99 disarms it.
void RefreshControl::followPull(double percent) {
    setPullingPercent(percent);
    if (!scroll_ || !scroll_->isDragging()) return;
    if (state_ == State::Idle && percent >= 1)
        setState(State::Pulling);
    else if (state_ == State::Pulling && percent < 1)
        setState(State::Idle);
}

void RefreshControl::willMoveToSuperview(View*) {
    // While the scroll view itself is being destroyed it can no longer be told anything.
    if (scroll_ && !scrollWeak_.expired()) scroll_->removeObserver(observer_);
    scroll_ = nullptr;
    scrollWeak_.reset();
}

void RefreshControl::didMoveToSuperview() {
    scroll_ = dynamic_cast<ScrollView*>(superview());
    if (!scroll_) return;
    scrollWeak_ = scroll_->weak_from_this();
    original_ = scroll_->contentInset();
    // The callback holds a bare `this`, so willMoveToSuperview() must remove it. Inset changes
    // made by others become the new original_; the control's own are kept out, or the refreshing
    // inset would be taken for the resting one.
    observer_ = scroll_->addObserver([this](ScrollView&, ScrollView::Event event) {
        if (event == ScrollView::Event::InsetChanged && !adjustingInset_ && !isRefreshing())
            original_ = scroll_->contentInset();
        scrollViewChanged(event);
    });
    // No event has come yet, so one is made up to place the control at once.
    scrollViewChanged(ScrollView::Event::ContentSizeChanged);
}

void RefreshControl::beginRefreshing() {
    if (isRefreshing()) return;
    auto self = sharedSelf();
    setState(State::Refreshing);
    percent_ = 1;
    setAlpha(1);
    if (scroll_) {
        // Read before refreshingInset(), which subclasses can build from originalInset().
        original_ = scroll_->contentInset();
        adjustingInset_ = true;
        scroll_->setContentInset(refreshingInset());
        adjustingInset_ = false;
        // A released drag settles into the new insets by itself.
        if (!scroll_->isDragging()) scroll_->setContentOffset(refreshingOffset(), true);
    }
    // Runs last, so an action that ends the refresh at once finds the insets ready to restore. The
    // copy lets it replace action_ while running.
    if (auto action = action_) action();
}

void RefreshControl::endRefreshing() {
    if (!isRefreshing()) return;
    auto self = sharedSelf();
    // The state has to leave Refreshing first, since setPullingPercent() leaves the alpha alone
    // until then.
    setState(restingState());
    setPullingPercent(0);
    if (!scroll_) return;
    Point offset = scroll_->contentOffset();
    // Clamped to the insets that are about to return, not to the wider ones still set.
    Point target = scroll_->clampedOffset(offset, original_);
    if (!scroll_->isDragging()) {
        // Setting the offset also stops the reveal's animation, which may not have moved yet.
        scroll_->setContentOffset(target, !(target == offset));
    }
    adjustingInset_ = true;
    scroll_->setContentInset(original_);
    adjustingInset_ = false;
}

void RefreshControl::layoutSubviews() {
    stateLabel_->setFrame(bounds());
}

void RefreshControl::drawContent(QPainter& painter) const {
    // An arrow that turns when the pull is far enough, or a turning arc while refreshing.
    Rect b = bounds();
    double cx = b.midX() - 90, cy = b.midY();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 150, 150), 2));
    if (isRefreshing()) {
        painter.drawArc(QRectF(cx - 9, cy - 9, 18, 18), 0, 270 * 16);
    } else if (state_ != State::NoMoreData) {
        // Pulling flips the idle direction: an arrow that idles downwards (dir 1, tip at cy + 10)
        // turns up, with its tip at cy - 10.
        bool up = arrowPointsUpWhenIdle() != (state_ == State::Pulling);
        double dir = up ? -1 : 1;
        QPainterPath path;
        path.moveTo(cx, cy - 10 * dir);
        path.lineTo(cx, cy + 10 * dir);
        path.moveTo(cx - 6, cy + 4 * dir);
        path.lineTo(cx, cy + 10 * dir);
        path.lineTo(cx + 6, cy + 4 * dir);
        painter.drawPath(path);
    }
    painter.restore();
}

}  // namespace ui
