#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A meeting of the class: its picture, the title, two lines of what it is about, and at the
// right the time and who called it.
class meetingListCell : public ui::TableViewCell {
  public:
    explicit meetingListCell(const std::string& identifier);
    std::string className() const override { return "meetingListCell"; }

    void fill(const core::Value& row);

    ui::Label& title() const { return *title_; }
    ui::Label& text() const { return *text_; }
    ui::Label& time() const { return *time_; }
    ui::Label& creator() const { return *creator_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> text_;
    std::shared_ptr<ui::Label> time_;
    std::shared_ptr<ui::Label> creator_;
};
