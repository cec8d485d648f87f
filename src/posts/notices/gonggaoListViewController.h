#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// The notices of one category, newest first, 20 at a time with pull-down refresh and pull-up
// paging; a red dot on each notice not yet opened, a swipe deletes one's own, and "发公告" for
// the user types that may publish there. A notice opens the detail screen.
class gonggaoListViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "gonggaoListViewController";

    gonggaoListViewController();
    std::string className() const override { return "gonggaoListViewController"; }
    // Available to ScreenRegistry under its class name (properties: "ID" the category id, "type"
    // its type, "title").
    static void registerScreen();

    // The category's type ("1" education office, "2" school, "3" class).
    std::string type;
    // NO: rows without the avatar and the red dot.
    bool showHeader = true;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getdata() override;
    void rightBtnClicked(ui::Button* sender) override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 15; }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 95; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<ui::TableViewCellEditingStyle> editingStyleForRow(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
    bool canEditRow(ui::TableView& table, const ui::IndexPath& path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::TableView& table() const { return *_viewTable; }
    const core::Value& notices() const { return _arrayData; }
};
