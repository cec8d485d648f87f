#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A member of the class in its address book and the approver chooser: the round picture and
// the name.
class MemberCell : public ui::TableViewCell {
  public:
    explicit MemberCell(const std::string& identifier);
    std::string className() const override { return "MemberCell"; }

    void fill(const core::Value& member);

    ui::ImageView& avatar() const { return *avatar_; }
    ui::Label& name() const { return *name_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::Label> name_;
};
