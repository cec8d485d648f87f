#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "src/common/controllers/BasicViewController.h"

// Who of a group has downloaded one shared file ("下载人数"): the members who have, and those
// who have not, side by side, from "getdownloadlist".
class whoDownloadFileViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";

    std::string className() const override { return "whoDownloadFileViewController"; }

    // The group and the file; set before the screen is shown.
    std::string groupid;
    std::string fileid;

    void viewDidLoad() override;
    void getdata() override;

    // The members of a table: the downloaded ones for the first, the others for the second.
    core::Value getDataFromView(const ui::TableView& table) const;
    ui::TableView& downloadedTable() const { return *viewTable1_; }
    ui::TableView& notDownloadedTable() const { return *viewTable2_; }

    long numberOfRowsInSection(ui::TableView& table, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 46; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 46; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, long) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    // "0": the reply's "isdowns", "1": its "nodowns".
    core::Value dicData_ = core::Value::dictionary();
    std::shared_ptr<ui::TableView> viewTable1_;
    std::shared_ptr<ui::TableView> viewTable2_;
};
