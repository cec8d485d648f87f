#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// "我的群": the chat groups the server lists for the parent, parents' meetings among them, each
// with its picture and name; a tap opens the group's conversation with the meeting's current
// state. Loaded once, when the view loads.
class gtoupViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kFailureText = "获取群列表失败";

    std::string className() const override { return "gtoupViewController"; }

    void viewDidLoad() override;
    // Loads the groups ("getgrouplist").
    void getClassZone();

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    ui::TableView& table() const { return *_viewTable; }
    const core::Value& groups() const { return _arrayData; }

  private:
    // A group waiting for its meeting's state before it opens: a second tap opens nothing.
    bool opening_ = false;
};
