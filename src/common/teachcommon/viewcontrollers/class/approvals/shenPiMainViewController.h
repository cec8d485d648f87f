#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "src/common/controllers/BasicViewController.h"

// The approvals home ("审批"), opened from the me tab by its class name: two cards, the
// parent's own applications with the count under approval and the applications waiting for the
// parent with the count still to decide, and the icon that starts a new application. The counts
// are asked for once, when the screen loads.
class shenPiMainViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";

    std::string className() const override { return "shenPiMainViewController"; }
    static void registerScreen();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Asks "getapprovecount".
    void getdata() override;
    // The add icon's action: a new application form.
    void newApplication();

    ui::TableView& table() const { return *_viewTable; }
    ui::ImageView& addIcon() const { return *addIcon_; }
    // The count text of a card ("审批中(2)\t", "未处理(1)\t", or without a count).
    std::string countText(long section) const;

    long numberOfSections(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long) override { return 1; }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 110; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 15; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, long) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    // The last "getapprovecount" reply.
    core::Value dicData_ = core::Value::dictionary();
    std::shared_ptr<ui::ImageView> addIcon_;
};
