#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/TextView.h"
#include "src/common/controllers/BasicViewController.h"

// The approver's decision on the application `ID`, with an optional comment. Agreeing runs the
// free flow: end it ("流程结束") or hand the application on to a next approver chosen in the
// approver chooser ("转交至下一审批人"); refusing sends it back to the applicant. "确定" sends
// "submitapprove"; once the server takes it the screen says so, sets refrshTag and goes back
// past the detail to the list.
class isShenPiAgreeViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";

    std::string className() const override { return "isShenPiAgreeViewController"; }

    // Agree (true) or refuse (false); set before the push.
    bool isAgree = true;

    void viewDidLoad() override;
    // "确定": sends the decision.
    void rightBtnClicked(ui::Button* sender) override;

    long nActiveIndex() const { return nActiveIndex_; }
    const core::Value& dicSelect() const { return dicSelect_; }
    ui::TextView& text() const { return *text_; }
    ui::TableView& table() const { return *_viewTable; }
    // The header's text ("当前是自由流程，请选择:" or "申请将退回给申请人").
    std::string headerText() const;

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 60; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    void decided();

    long nActiveIndex_ = 0;
    core::Value dicSelect_ = core::Value::dictionary();
    std::shared_ptr<ui::TextView> text_;
    std::shared_ptr<ui::Label> headerLabel_;
    // A decision on its way: a second "确定" sends nothing.
    bool sending_ = false;
};
