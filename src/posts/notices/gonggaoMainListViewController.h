#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"
#include "src/posts/IconTitleRow.h"

// "公告": the notice categories of the current class (education office, school, class), each
// with its icon, name, the latest notice and a red badge counting the notices not yet opened.
// Reloads every time it shows; a category opens its notice list.
class gonggaoMainListViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "gonggaoListViewController";

    std::string className() const override { return "gonggaoMainListViewController"; }
    // Available to ScreenRegistry under its class name (properties: "ID", the class id, which
    // the screen does not read: it follows the app's current class).
    static void registerScreen();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getdata() override;
    // The badge text of an unread count: "99+" above 99, "" (hidden) for none.
    static std::string badgeText(const core::Value& noread);

    long numberOfSections(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long) override { return 1; }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 15; }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 85; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::TableView& table() const { return *_viewTable; }
    const core::Value& categories() const { return _arrayData; }
};
