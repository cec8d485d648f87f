#pragma once

#include "platform/ui/lists/RefreshControl.h"

namespace ui {

// The load-more footer that shows below the last row when the list is pulled up: "上拉可以加载更多",
// "松开立即加载更多", "正在加载更多的数据...". Reaching the end with the wheel, the keys or a
// flick loads the same way. The no-more-data mark ("已经全部加载完毕") stops further loads until
// it is reset; ending a refresh keeps it.
class RefreshFooter : public RefreshControl {
  public:
    static constexpr double kHeight = 44;

    explicit RefreshFooter(std::function<void()> action = {});
    static std::shared_ptr<RefreshFooter> withAction(std::function<void()> action);

    std::string className() const override { return "RefreshFooter"; }

    void endRefreshingWithNoMoreData();
    void noticeNoMoreData() { endRefreshingWithNoMoreData(); }
    void resetNoMoreData();
    bool hasNoMoreData() const { return noMoreData_; }

  protected:
    std::string textForState(State state) const override;
    void scrollViewChanged(ScrollView::Event event) override;
    EdgeInsets refreshingInset() const override;
    Point refreshingOffset() const override;
    State restingState() const override { return noMoreData_ ? State::NoMoreData : State::Idle; }
    bool arrowPointsUpWhenIdle() const override { return true; }

  private:
    // The offset at which the footer starts to come out from below the content.
    double appearOffset() const;
    // Content height minus the room the scroll view shows it in (negative: content too short).
    double contentOverflow() const;

    bool noMoreData_ = false;
};

}  // namespace ui
