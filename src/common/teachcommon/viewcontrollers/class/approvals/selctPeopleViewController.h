#pragma once

#include <functional>
#include <string>

#include "platform/core/Value.h"
#include "src/common/controllers/BasicViewController.h"

// Lists the users who may approve ("getapproveslist"). Single mode hands a tapped user to `b`
// and goes back; multiple mode (allowMutable) ticks users in the order tapped and hands them
// all to `bm` on "确定".
class selctPeopleViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "addressListViewController";

    std::string className() const override { return "selctPeopleViewController"; }

    std::function<void(const core::Value& user)> b;
    std::function<void(const core::Value& users)> bm;
    // Multiple mode; set before the screen is shown.
    bool allowMutable = false;

    void viewDidLoad() override;
    void getdata() override;
    // "确定" (multiple mode).
    void rightBtnClicked(ui::Button* sender) override;

    // The users ticked so far, in the order they were ticked.
    const core::Value& chosen() const { return array_; }
    ui::TableView& table() const { return *_viewTable; }

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(_arrayData.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 70; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    core::Value array_ = core::Value::array();
};
