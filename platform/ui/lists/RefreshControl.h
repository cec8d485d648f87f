#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/lists/ScrollView.h"

namespace ui {

class Label;

// The shared part of the pull-down header and the load-more footer: the state machine, the
// refreshing action, the state text and the attachment to a scroll view's events.
class RefreshControl : public View {
  public:
    enum class State { Idle, Pulling, Refreshing, NoMoreData };

    explicit RefreshControl(std::function<void()> action = {});
    ~RefreshControl() override;

    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing; }
    void setRefreshingAction(std::function<void()> action) { action_ = std::move(action); }

    // Starts refreshing as if pulled far enough: the control shows and the action runs.
    void beginRefreshing();
    void endRefreshing();

    // The alpha follows how far the control has been pulled out.
    bool automaticallyChangeAlpha() const { return autoAlpha_; }
    void setAutomaticallyChangeAlpha(bool v);
    // 0 when hidden, 1 when pulled out its full height.
    double pullingPercent() const { return percent_; }

    const std::string& stateText() const;
    Label* stateLabel() const { return stateLabel_.get(); }

    void willMoveToSuperview(View* newSuperview) override;
    void didMoveToSuperview() override;
    void layoutSubviews() override;
    void drawContent(QPainter& painter) const override;

  protected:
    void didCreate() override;
    ScrollView* scrollView() const { return scroll_; }
    // The insets the scroll view had before this control changed them.
    EdgeInsets originalInset() const { return original_; }
    void setState(State state);
    void setPullingPercent(double percent);
    // A scroll while pulled out `percent` of the way: the alpha follows, and while the finger
    // drags, a full pull arms the release and pulling back under it disarms it.
    void followPull(double percent);
    virtual std::string textForState(State state) const = 0;
    // Follows the scroll view (placement, pulling, release).
    virtual void scrollViewChanged(ScrollView::Event event) = 0;
    // The scroll view's insets while refreshing, and the offset it rests at then.
    virtual EdgeInsets refreshingInset() const = 0;
    virtual Point refreshingOffset() const = 0;
    virtual void stateChanged(State /*old*/) {}
    // The state that ending a refresh returns to.
    virtual State restingState() const { return State::Idle; }
    virtual bool arrowPointsUpWhenIdle() const { return false; }

  private:
    std::function<void()> action_;
    State state_ = State::Idle;
    bool autoAlpha_ = false;
    double percent_ = 0;
    ScrollView* scroll_ = nullptr;
    std::weak_ptr<View> scrollWeak_;
    bool adjustingInset_ = false;
    int observer_ = 0;
    EdgeInsets original_;
    std::string text_;
    std::shared_ptr<Label> stateLabel_;
};

}  // namespace ui
