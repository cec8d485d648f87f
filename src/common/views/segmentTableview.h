#pragma once

#include <memory>
#include <vector>

#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/table/TableView.h"
#include "src/common/views/PRO_SegmentTableview.h"

// Tables side by side, one view width apart, in a scroller; their questions go to one
// delegate with the page number.
class segmentTableview : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr long kFirstTableTag = 273;
    static constexpr double kScrollSeconds = 0.3;

    using ui::View::View;
    std::string className() const override { return "segmentTableview"; }

    bool enableRefresh = true;
    bool enableGetMoreData = true;
    ui::Color bgColor = ui::Color::whiteColor();
    long curentIndex() const { return curentIndex_; }

    // Adds `count` tables. A null delegate adds nothing (and logs).
    void setCount(long count, PRO_SegmentTableview* delegate);
    const std::vector<std::shared_ptr<ui::TableView>>& getTableView() const { return tables_; }
    // Slides to the page, reloads its table and, once there, tells the delegate.
    void scrollToIndex(long page);

    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

  protected:
    void didCreate() override;

  private:
    static long pageOf(const ui::TableView& table) { return table.tag() - kFirstTableTag; }

    std::shared_ptr<ui::ScrollView> scroll_;
    std::vector<std::shared_ptr<ui::TableView>> tables_;
    ui::WeakDelegate<PRO_SegmentTableview> delegate_;
    long curentIndex_ = 0;
};
