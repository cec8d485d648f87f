#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"

// An application as a row: "[type]" and its state on top, a line, up to two lines of its text
// and its time below. The lists' rows and the first row of the detail.
class myThingTableViewCell : public ui::TableViewCell {
  public:
    static constexpr double kContentTop = 55;

    myThingTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string className() const override { return "myThingTableViewCell"; }

    // Fills the row from an application ("typename", "status", "content", "datetime").
    void setData(const core::Value& row);
    // The height that row needs: its own text's height, measured as the row lays it out.
    static double getHeight(const core::Value& row);

    ui::Label& labelThingType() const { return *labelThingType_; }
    ui::Label& labelAgree() const { return *labelAgree_; }
    ui::Label& labelContent() const { return *labelContent_; }
    ui::Label& labelDate() const { return *labelDate_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::Label> labelThingType_;
    std::shared_ptr<ui::Label> labelAgree_;
    std::shared_ptr<ui::Label> labelContent_;
    std::shared_ptr<ui::Label> labelDate_;
};
