#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/base/IndexPath.h"
#include "platform/ui/lists/table/TableViewCell.h"

class BaseTableCellDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void cellImageViewLongPressAtIndexPath(const ui::IndexPath& path) = 0;
};

// A contact's row: a round avatar, the name beside it and a thin line along the bottom in place
// of the table's separators. A long press is reported to the delegate with the row's index
// path, when both are set.
class BaseTableViewCell : public ui::TableViewCell {
  public:
    BaseTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "BaseTableViewCell"; }

    BaseTableCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(BaseTableCellDelegate* delegate) { delegate_.reset(delegate); }
    const std::optional<ui::IndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(std::optional<ui::IndexPath> path) { indexPath_ = path; }

    ui::View& bottomLineView() const { return *bottomLineView_; }
    void layoutSubviews() override;
    // The long-press recogniser's action.
    void headerLongPress(ui::GestureRecognizer& recognizer);

  protected:
    void didCreate() override;

  private:
    ui::WeakDelegate<BaseTableCellDelegate> delegate_;
    std::optional<ui::IndexPath> indexPath_;
    ui::ViewPtr bottomLineView_;
};
