#pragma once

#include <string>

#include "platform/core/NotificationCenter.h"
#include "src/common/controllers/BasicViewController.h"

// "家长会", the parents' meetings of the class in pages of 20 with pull-down refresh and pull-up
// loading. A meeting is a group chat: a row opens the conversation screen on the meeting's group,
// live while the meeting runs and read-only once it ended. The creator deletes a meeting with a
// swipe. The list reloads when a meeting chat reports that it stopped its meeting, and when the
// editor made one. Teachers (not parents) get "创建" for the editor.
class meetingListViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "gonggaoListViewController";
    static constexpr const char* kLoadFailure = "获取家长会列表失败";
    static constexpr const char* kDeleteFailure = "删除家长会失败";

    std::string className() const override { return "meetingListViewController"; }
    // Available to ScreenRegistry under its class name ("ID" the class id).
    static void registerScreen();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getdata() override;
    // Starts the pull-down refresh (page 1).
    void TableViewRefresh();
    // The editor in create mode, sharing this screen's reload flag.
    void rightBtnClicked(ui::Button* sender) override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 85; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<ui::TableViewCellEditingStyle> editingStyleForRow(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
    bool canEditRow(ui::TableView& table, const ui::IndexPath& path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::TableView& table() const { return *_viewTable; }
    const core::Value& meetings() const { return _arrayData; }

  protected:
    void didCreate() override;

  private:
    // Removes the meeting of that id from the list and its row, wherever it stands now.
    void removeMeeting(const std::string& meetingId);

    core::Observation closeObservation_;
};
