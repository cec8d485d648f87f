#pragma once

#include <memory>
#include <string>

#include "platform/core/NotificationCenter.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/posts/detail/RowHeightCache.h"

class classZoneTableViewCell;

// "班级空间": the posts of one class's space, 20 a page, newest first, each in a section of its
// own with a red dot until opened. A post opens in the detail screen; one's own posts are
// deleted by a swipe; "发动态" writes a new post, and any new post ("newZone") reloads the list
// from the first page.
class classZoneViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "classZoneTableViewCell";
    static constexpr const char* kLoadFailure = "获取班级空间失败";
    static constexpr const char* kDeleteFailure = "删除空间失败";

    std::string className() const override { return "classZoneViewController"; }
    // Available to ScreenRegistry under its class name (property "ID", the class).
    static void registerScreen();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getdata() override;
    // Reloads from the first page, as a pull-down does.
    void refreshZone();
    // "发动态".
    void rightBtnClicked(ui::Button* sender) override;

    long numberOfSections(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 15; }
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& path) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<ui::TableViewCellEditingStyle> editingStyleForRow(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
    bool canEditRow(ui::TableView& table, const ui::IndexPath& path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& path) override;

    // The one row every list of the run measures its posts on; it is never shown.
    static classZoneTableViewCell& sizingRow();

    // For tests and the automation driver.
    ui::TableView& table() const { return *_viewTable; }
    const core::Value& posts() const { return _arrayData; }

  protected:
    void didCreate() override;

  private:
    core::Observation newZoneObservation_;
    RowHeightCache heights_;
};
