#pragma once

#include <memory>
#include <string>

#include "platform/ui/lists/ScrollView.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/views/segmentView.h"

// "我的收藏": the notices and the topics the user kept, on two pages under a segment strip;
// nothing can be kept yet.
class mycollectionViewController : public BasicViewController,
                                   public ui::TableViewDataSource,
                                   public PRO_segmentViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";

    std::string className() const override { return "mycollectionViewController"; }
    void viewDidLoad() override;

    // 0 the kept notices, any other the kept topics.
    void touchedIndex(long index) override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 46; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    segmentView& segments() const { return *_seg; }
    ui::TableView& table() const { return *_viewTable; }

  private:
    std::shared_ptr<segmentView> _seg;
    std::shared_ptr<ui::ScrollView> _viewScroll;
    core::Value _array0 = core::Value::array();
    core::Value _array1 = core::Value::array();
};
