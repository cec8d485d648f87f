#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A choice of the approval decision: its title, and at the right a marker that is ticked for
// the one chosen.
class ApprovalChoiceCell : public ui::TableViewCell {
  public:
    explicit ApprovalChoiceCell(const std::string& identifier);
    std::string className() const override { return "ApprovalChoiceCell"; }

    void fill(const std::string& title, bool chosen);

    ui::ImageView& marker() const { return *marker_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> marker_;
};
