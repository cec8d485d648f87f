#pragma once

#include <optional>
#include <string>

#include "platform/ui/lists/RefreshControl.h"

namespace ui {

// The pull-down header: an arrow, the state text ("下拉可以刷新", "松开立即刷新",
// "正在刷新数据中...") and the time of the last update, kept in the user defaults under
// lastUpdatedTimeKey() so that it survives the run.
class RefreshHeader : public RefreshControl {
  public:
    static constexpr double kHeight = 54;

    explicit RefreshHeader(std::function<void()> action = {});
    static std::shared_ptr<RefreshHeader> withAction(std::function<void()> action);

    std::string className() const override { return "RefreshHeader"; }

    const std::string& lastUpdatedTimeKey() const { return timeKey_; }
    void setLastUpdatedTimeKey(std::string key);
    // Seconds since 1970 of the last completed refresh, when there was one.
    std::optional<long long> lastUpdatedTime() const;
    std::string lastUpdatedText() const;
    Label* lastUpdatedTimeLabel() const { return timeLabel_.get(); }
    void setLastUpdatedTimeHidden(bool hidden);

    // "最后更新：今天 HH:mm", "最后更新：MM-dd HH:mm" within the year, "最后更新：yyyy-MM-dd HH:mm"
    // before it, "最后更新：无记录" without a time (local time; both in seconds since 1970).
    static std::string formatLastUpdated(std::optional<long long> updated, long long now);

    void layoutSubviews() override;

  protected:
    void didCreate() override;
    std::string textForState(State state) const override;
    void scrollViewChanged(ScrollView::Event event) override;
    EdgeInsets refreshingInset() const override;
    Point refreshingOffset() const override;
    void stateChanged(State old) override;

  private:
    void refreshTimeText();

    std::string timeKey_ = "RefreshHeaderLastUpdatedTime";
    std::shared_ptr<Label> timeLabel_;
};

}  // namespace ui
