#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Label.h"
#include "src/common/controllers/BasicViewController.h"

// "通讯录", the class address book the class tab opens: the members of the class `ID`, loaded
// each time the screen shows; a tap opens a one-to-one conversation. A class without members
// shows a text in place of the list.
class addressListViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr long kNoDataTag = 409;
    static constexpr double kRowHeight = 70;
    static constexpr const char* kCellIdentifier = "addressListViewController";
    // The two-line text of an empty class; the character before "入" is U+2F0A.
    static constexpr const char* kEmptyText = "你的通讯录还没有班级成员,请确认是否已经加⼊入班级";

    std::string className() const override { return "addressListViewController"; }
    // Available to ScreenRegistry under its class name ("ID": the class).
    static void registerScreen();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getdata() override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    ui::TableView& table() const { return *_viewTable; }
    ui::Label& labelNoData() const { return *labelNoData_; }
    const core::Value& members() const { return _arrayData; }

  private:
    std::shared_ptr<ui::Label> labelNoData_;
};
