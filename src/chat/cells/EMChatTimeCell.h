#pragma once

#include <string>

#include "platform/ui/lists/table/TableViewCell.h"

// The time between messages: centred grey 14-point text, 40 points high, never highlighted.
class EMChatTimeCell : public ui::TableViewCell {
  public:
    explicit EMChatTimeCell(std::string reuseIdentifier = "MessageCellTime");
    std::string className() const override { return "EMChatTimeCell"; }
    static constexpr double kHeight = 40;

  protected:
    void didCreate() override;
};
