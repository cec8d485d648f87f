#pragma once

#include <functional>
#include <string>

#include "platform/core/Value.h"
#include "src/common/controllers/BasicViewController.h"

// Lists the application types ("getapprovetypelist"); a tap hands the type to `b` and goes
// back. Without `b` a tap only deselects.
class selectShenQingTypeViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";

    std::string className() const override { return "selectShenQingTypeViewController"; }

    std::function<void(const core::Value& type)> b;

    void viewDidLoad() override;
    void getdata() override;

    ui::TableView& table() const { return *_viewTable; }

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(_arrayData.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 46; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
};
