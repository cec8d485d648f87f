#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/controls/TextViewDelegate.h"
#include "src/common/controllers/BasicViewController.h"

// The new-application form ("新建申请"): the flow (always "自由流程"), the type and the first
// approver picked in their choosers, and the content; "提交" files it with "addapprove". From
// the detail's "修改" it gets the old record and starts with its content.
class newShenQingViewController : public BasicViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TextViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";

    std::string className() const override { return "newShenQingViewController"; }

    // The application being filed anew ("修改"), or null.
    core::Value data;

    void viewDidLoad() override;
    // "提交": checks the form, then sends it.
    void save();
    // A picked type or approver, or content other than the form started with.
    bool hasUnsentInput() const override;

    const core::Value& dicSlectInfo() const { return dicSlectInfo_; }
    const core::Value& dicPerson() const { return dicPerson_; }
    ui::TextView& text() const { return *text_; }
    ui::Button& submitButton() const { return *submit_; }
    ui::TableView& table() const { return *_viewTable; }

    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range,
                                  const std::string& replacement) override;

    long numberOfSections(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override { return section == 0 ? 2 : 1; }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 60; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, long section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    core::Value dicSlectInfo_ = core::Value::dictionary();
    core::Value dicPerson_ = core::Value::dictionary();
    std::shared_ptr<ui::TextView> text_;
    std::shared_ptr<ui::Button> submit_;
    ui::ViewPtr contentHeader_;
    // An application on its way: another "提交" files nothing more.
    bool sending_ = false;
};
