#pragma once

#include <functional>
#include <string>

#include "platform/core/Value.h"
#include "src/common/controllers/BasicViewController.h"

// Chooses an application flow ("选择申请流程"): "自由流程" first, then the application types.
// A type row hands the type to `block`; the screen stays. Nothing in the app opens it: the
// new-application form shows the free flow as fixed text.
class shenQingLiuChengViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "discoverhuoDongTableViewCell";

    std::string className() const override { return "shenQingLiuChengViewController"; }

    std::function<void(const core::Value& type)> block;

    void viewDidLoad() override;
    void getapprovetypelist();

    ui::TableView& table() const { return *_viewTable; }

    long numberOfRowsInSection(ui::TableView&, long) override {
        return static_cast<long>(_arrayData.size()) + 1;
    }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 45; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
};
