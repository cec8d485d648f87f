#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "src/common/controllers/BasicViewController.h"

// One application: its row as the list shows it, its approvers with their decisions under
// "审批结果", and a bar of actions: for the applicant "撤回" while it is under approval and
// "修改" (file it anew) otherwise; for an approver "同意" and "不同意", which open the decision.
class shenqingDetailViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr double kBarHeight = 45;

    std::string className() const override { return "shenqingDetailViewController"; }

    // 0 the parent's own application, 1 one for the parent to decide (the list's mode).
    long type = 0;
    // The list's row of the application ("id", "typename", "status", "content", "datetime").
    core::Value data;

    void viewDidLoad() override;
    // Asks "getapproveinfo"; on success shows the record and builds the action bar.
    void getdata() override;
    // The decision buttons' action: tag 0 agree, 1 refuse, 2 copy to.
    void shenpi(ui::Button& button);
    // Withdraws the application ("removeapprove").
    void cheHui();
    // Files the application anew.
    void xiuGai();
    // Copies the application to users chosen in the approver chooser ("copyapprove").
    void chaoSong();

    // The record of the last "getapproveinfo" ("approve").
    const core::Value& dicData() const { return dicData_; }
    ui::TableView& table() const { return *_viewTable; }
    // The action bar's buttons, left to right (empty until the record has loaded).
    const std::vector<std::shared_ptr<ui::Button>>& actionButtons() const { return buttons_; }

    long numberOfSections(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, long section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    void showBottomView();
    void copyTo(const core::Value& users);
    core::Value applyForm() const;

    core::Value dicData_ = core::Value::dictionary();
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    // A withdrawal or copy on its way; another tap sends nothing.
    bool sending_ = false;
};
