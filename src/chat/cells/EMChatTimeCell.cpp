/*
 * Styles a row for a time once, when it is created, so a reused row needs only new text in its
 * built-in label; this class sets no text itself.
 */
#include "src/chat/cells/EMChatTimeCell.h"

#include "platform/ui/controls/Label.h"

EMChatTimeCell::EMChatTimeCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void EMChatTimeCell::didCreate() {
    ui::TableViewCell::didCreate();
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    textLabel()->setBackgroundColor(ui::Color::clear());
    textLabel()->setTextAlignment(ui::TextAlignment::Center);
    textLabel()->setFont(ui::Font::systemFont(14));
    textLabel()->setTextColor(ui::Color::gray());
}
