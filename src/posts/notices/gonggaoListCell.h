#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A notice of a category's list: the author's round picture (left out where the list shows no
// authors' pictures), the title on up to two lines, the author, the replies and the time, and a
// red dot while the notice has not been opened.
class gonggaoListCell : public ui::TableViewCell {
  public:
    // The red dot's mark in the automation driver's dumps, as the class space's rows have it.
    static constexpr long kRedPointTag = 277;

    gonggaoListCell(const std::string& identifier, bool withPicture);
    std::string className() const override { return "gonggaoListCell"; }

    void fill(const core::Value& row, bool seen);

    ui::Label& title() const { return *title_; }
    ui::Label& author() const { return *author_; }
    ui::Label& replies() const { return *replies_; }
    ui::View& redPoint() const { return *redPoint_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> avatar_;  // null without pictures
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> author_;
    std::shared_ptr<ui::Label> replies_;
    std::shared_ptr<ui::ImageView> redPoint_;
    bool withPicture_;
};
