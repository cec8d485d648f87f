#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/views/listView.h"
#include "src/common/views/listViewDelegate.h"

// The parent's applications ("我的申请", type 0) or those given to him to decide ("我的审批",
// type 1), in pages of 20 with pull-down refresh and pull-up loading. The "状态" and "类型"
// buttons open a pop-up list that filters by state or by type (choosing one clears the other).
// A row opens the application's detail, which can ask for a reload through refrshTag.
class myThingListViewController : public BasicViewController,
                                  public ui::TableViewDataSource,
                                  public listViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";
    static constexpr double kFilterHeight = 45;

    std::string className() const override { return "myThingListViewController"; }

    // 0 the parent's own applications, 1 those for the parent to decide; set before the push.
    long type = 0;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Asks for the types (for the type filter), then the first page.
    void getapprovetypelist();
    // Asks "getapprovelist" for the page _nStartPage with the current filters.
    void getdata() override;
    // The filter buttons' action: opens the button's pop-up, or closes it when it is open.
    void seg(ui::Button& button);
    // The pop-up's choice: kind 0 a state row, kind 1 a type row.
    void seletType(long kind, long index) override;

    const std::string& strStatus() const { return strStatus_; }
    const std::string& strTypeID() const { return strTypeID_; }
    const core::Value& rows() const { return _arrayData; }
    ui::TableView& table() const { return *_viewTable; }
    ui::Button& stateButton() const { return *stateButton_; }
    ui::Button& typeButton() const { return *typeButton_; }
    listView& popup() const { return *viewList_; }

    long numberOfSections(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long) override { return 1; }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 10; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, long) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    void setTitleAndResetImageToLeft(const std::string& title, ui::Button& button);
    void beginPullDown();

    std::string strStatus_ = "0";
    // Every type ("0") until the user picks one.
    std::string strTypeID_ = "0";
    core::Value arrayApprovetypelist_ = core::Value::array();
    std::shared_ptr<listView> viewList_;
    std::shared_ptr<ui::Button> stateButton_;
    std::shared_ptr<ui::Button> typeButton_;
    // The button whose pop-up is open.
    std::weak_ptr<ui::Button> bLastOne_;
};
