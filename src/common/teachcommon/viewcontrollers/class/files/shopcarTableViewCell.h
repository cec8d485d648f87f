#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/files/shopcarTableViewCellDelegate.h"

// A local file in the file picker: a tick, the file's picture or kind icon, its name, size and
// creation time. The tick writes "select" into the record and tells the delegate.
class shopcarTableViewCell : public ui::TableViewCell {
  public:
    shopcarTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string className() const override { return "shopcarTableViewCell"; }

    // The record shown ("name", "CreationDate", "size", "select") with its picture or kind
    // icon (none when it could not be read).
    const core::Value& goodsData() const { return goodsData_; }
    void setData(const core::Value& record, const ui::ImagePtr& image);
    // The tick's action.
    void select();

    void setDelegate(shopcarTableViewCellDelegate* delegate) { delegate_.reset(delegate); }
    ui::ImageView& view() const { return *viewImage_; }
    ui::Button& tickButton() const { return *btnSelect_; }
    ui::Label& titleLabel() const { return *labelTitle_; }
    ui::Label& detailLabel() const { return *labelDetail_; }

  protected:
    void didCreate() override;

  private:
    core::Value goodsData_;
    ui::WeakDelegate<shopcarTableViewCellDelegate> delegate_;
    std::shared_ptr<ui::Button> btnSelect_;
    std::shared_ptr<ui::ImageView> viewImage_;
    std::shared_ptr<ui::Label> labelTitle_;
    std::shared_ptr<ui::Label> labelDetail_;
};
