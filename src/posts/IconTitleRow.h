#pragma once

#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"

// The row of a notice category and of a forum: an icon, the name, and two lines of text under
// it (each cut on its own, so a long first line never pushes the second out), in a
// subtitle-style row whose views are found again by their tags when it is reused.
class IconTitleRow {
  public:
    static constexpr long kIconTag = 273;
    static constexpr long kTitleTag = 274;
    static constexpr long kTextTag = 275;
    static constexpr long kDetailTag = 278;

    // A reused row of that identifier, or a new one with its four views.
    static ui::TableViewCellPtr dequeue(ui::TableView& table, const std::string& identifier);
    // The icon from its address (none while it loads or when there is none), the name, the lines.
    static void fill(ui::TableViewCell& cell, const core::Value& imagepath, const std::string& title,
                     const std::string& text, const std::string& detail);

    static ui::ImageView& icon(ui::TableViewCell& cell);
    static ui::Label& title(ui::TableViewCell& cell);
    static ui::Label& text(ui::TableViewCell& cell);
    static ui::Label& detail(ui::TableViewCell& cell);
};
