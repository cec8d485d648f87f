#pragma once

#include <memory>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"
#include "src/common/views/DownSheetModel.h"

// A row of the bottom sheet: the icon at 30 % of the screen width with the title beside it, or
// the title centred across the row when the model has no icon. Selected rows turn blue with
// white text and the selected icon.
class DownSheetCell : public ui::TableViewCell {
  public:
    static constexpr double kRowHeight = 55;

    explicit DownSheetCell(std::string reuseIdentifier);
    std::string className() const override { return "DownSheetCell"; }

    void setData(const DownSheetModel& model);
    const DownSheetModel& cellData() const { return cellData_; }
    ui::ImageView& leftView() const { return *leftView_; }
    ui::Label& InfoLabel() const { return *infoLabel_; }

    void layoutSubviews() override;
    void setSelected(bool selected, bool animated) override;

  protected:
    void didCreate() override;

  private:
    void applyLook();

    DownSheetModel cellData_;
    std::shared_ptr<ui::ImageView> leftView_;
    std::shared_ptr<ui::Label> infoLabel_;
};
