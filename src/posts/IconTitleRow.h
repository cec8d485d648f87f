#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/lists/table/TableViewCell.h"

// The row of a notice category and of a forum: an icon, the name, and two lines of text under
// it (each cut on its own, so a long first line never pushes the second out), in a
// subtitle-style row, with an unread badge on the icon where the list shows counts.
class IconTitleRow : public ui::TableViewCell {
  public:
    explicit IconTitleRow(const std::string& identifier);
    std::string className() const override { return "IconTitleRow"; }

    // A reused row of that identifier, or a new one.
    static std::shared_ptr<IconTitleRow> dequeue(ui::TableView& table, const std::string& identifier);
    // The icon from its address (none while it loads or when there is none), the name, the lines.
    void fill(const core::Value& imagepath, const std::string& title, const std::string& text,
              const std::string& detail);
    // The count in the badge on the icon's corner; hidden when empty. Made on first use.
    void setBadge(const std::string& count);

    ui::ImageView& icon() const { return *icon_; }
    ui::Label& title() const { return *title_; }
    ui::Label& text() const { return *text_; }
    ui::Label& detail() const { return *detail_; }
    // Null until a badge was set.
    ui::Label* badge() const { return badge_.get(); }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> text_;
    std::shared_ptr<ui::Label> detail_;
    std::shared_ptr<ui::Label> badge_;
};
