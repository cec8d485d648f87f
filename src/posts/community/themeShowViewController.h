#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// The topics of one forum, 20 a page as the server orders them, with pull-down refresh and
// pull-up paging. A topic opens in the detail screen; a like toggles from its row; one's own
// topics are deleted by a swipe; "发话题" writes a new topic here, after a sign-in when nobody
// is signed in, and the list reloads from the first page once it was posted.
class themeShowViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kLoadFailure = "获取列表失败";
    static constexpr const char* kDeleteFailure = "删除话题失败";

    std::string className() const override { return "themeShowViewController"; }
    // Available to ScreenRegistry under its class name (properties "id", the forum, and "title").
    static void registerScreen();

    // The forum's id; set by the opener.
    std::string id;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getdata() override;
    // "发话题".
    void rightBtnClicked(ui::Button* sender) override;
    // After the sign-in that "发话题" asked for.
    void hadLogin() override;
    // The topic composer for this forum.
    void enterNewSubjet();

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<ui::TableViewCellEditingStyle> editingStyleForRow(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
    bool canEditRow(ui::TableView& table, const ui::IndexPath& path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::TableView& table() const { return *_viewTable; }
    const core::Value& topics() const { return _arrayData; }
};
