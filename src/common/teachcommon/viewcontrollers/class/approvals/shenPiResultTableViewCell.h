#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"

// An approver of an application: the state icon, the avatar, the name with the state word in
// the state's colour, and the time on the right.
class shenPiResultTableViewCell : public ui::TableViewCell {
  public:
    shenPiResultTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string className() const override { return "shenPiResultTableViewCell"; }

    // Fills the row from an approver ("status", "headphoto", "username", "datetime").
    void setData(const core::Value& approver);

    ui::ImageView& v1() const { return *v1_; }
    ui::ImageView& v2() const { return *v2_; }
    ui::Label& labelName() const { return *labelName_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> v1_;
    std::shared_ptr<ui::ImageView> v2_;
    std::shared_ptr<ui::Label> labelName_;
};
