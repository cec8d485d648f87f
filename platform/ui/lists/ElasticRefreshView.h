#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/view/View.h"

namespace ui {

class ElasticRefreshView;
class ScrollView;

class ElasticRefreshDelegate : public virtual DelegateLifetime {
  public:
    // The pull went far enough: load, then call endRefresh().
    virtual void elasticRefreshStartRefresh(ElasticRefreshView& view) = 0;
};

// The elastic pull-down control of the chat lists: placed inside a scroll view, it fills the
// gap a pull opens above the content with a drop that stretches as the pull grows and snaps
// when it has gone far enough, which starts the refresh (once per pull). The screen forwards
// its scroll view's scrolling and end of dragging. While refreshing, a spinner holds the top
// of the list open until endRefresh().
class ElasticRefreshView : public View {
  public:
    // How far a pull must go to start a refresh, and the room kept open while refreshing.
    static constexpr double kBreakDistance = 64;
    static constexpr double kLoadingHeight = 32;

    ElasticRefreshView();
    std::string className() const override { return "ElasticRefreshView"; }

    ElasticRefreshDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ElasticRefreshDelegate* delegate) { delegate_.reset(delegate); }
    // Called as well as the delegate (either may be used).
    std::function<void(ElasticRefreshView&)> onStartRefresh;

    // The scroll view's top inset the control rests below.
    double upInset() const { return upInset_; }
    void setUpInset(double inset) { upInset_ = inset; }
    // Hidden again when the list goes back up.
    bool missWhenGoingBack() const { return missWhenGoingBack_; }
    void setMissWhenGoingBack(bool v) { missWhenGoingBack_ = v; }
    Color bodyColor() const { return body_; }
    void setBodyColor(Color c) { body_ = c; }
    Color skinColor() const { return skin_; }
    void setSkinColor(Color c) { skin_ = c; }
    Color shadowColor() const { return shadow_; }
    void setShadowColor(Color c) { shadow_ = c; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    double shadowBlur() const { return shadowBlur_; }
    void setShadowBlur(double b) { shadowBlur_ = b; }

    // Forwarded by the screen from its scroll view's delegate.
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void endRefresh();
    bool isRefreshing() const { return refreshing_; }
    // How far the content is pulled below its resting place.
    double pullDistance() const;

    void didMoveToSuperview() override;
    void drawContent(QPainter& painter) const override;

  private:
    ScrollView* scroll() const;
    void startRefresh();

    WeakDelegate<ElasticRefreshDelegate> delegate_;
    double upInset_ = 0;
    bool missWhenGoingBack_ = false;
    Color body_ = Color::gray(), skin_ = Color::gray(), shadow_ = Color::gray();
    double lineWidth_ = 1;
    double shadowBlur_ = 4;
    bool refreshing_ = false;
    bool firedThisPull_ = false;
};

}  // namespace ui
